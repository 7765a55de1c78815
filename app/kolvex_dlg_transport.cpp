// CKolvexDlg: the window's side of the transport. Its buttons, slider and keys
// ask the playback controller (play, pause, stop, rates, seeking), it sets
// the volume, mute and snapshot, and each report of the front player keeps
// the play button, the slider and the instruments in step with the picture.
#include "kolvex_dlg.h"

#include <algorithm>
#include <optional>

#include "screen_saver_inhibitor.h"
#include "snapshot_name.h"
#include "window_messages.h"

#include "formats/native_path.h"
#include "library/file_system.h"
#include "playback/qt/snapshot_file.h"
#include "settings/app_settings.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace kolvex {

namespace {

// How far the next recording may have run without a first picture before
// the window switches to it all the same.
constexpr int64_t kChangeWithoutPictureMs = 500;

} // namespace

void CKolvexDlg::ShowFrontSurface() {
    if (m_frontFrame.Idle()) {
        m_frontFrame.SetIdle(false);
        m_frontVideo.show();
    }
}

void CKolvexDlg::ShowRearSurface() {
    if (m_rearFrame.Idle()) {
        m_rearFrame.SetIdle(false);
        m_rearVideo.show();
    }
}

void CKolvexDlg::ShowFrontIdle() {
    if (!m_frontFrame.Idle()) {
        m_frontFrame.SetIdle(true);
        m_frontVideo.hide();
    }
}

void CKolvexDlg::ShowRearIdle() {
    if (!m_rearFrame.Idle()) {
        m_rearFrame.SetIdle(true);
        m_rearVideo.hide();
    }
}

void CKolvexDlg::OnPlayPause() {
    // Decided before the holds go: a front player on its way to hold its
    // first picture counts as paused.
    const bool pause = m_playback.FrontRunning();
    m_playback.CancelHolds();
    m_playback.ClearPendingSeek();
    m_gsensor.SetStopped(false);
    if (m_recordings.Entries().empty()) {
        m_btnPlay.setChecked(false);
        return;
    }
    if (m_recordings.CurrentFile() < 0) {
        // The recording that played is gone (deleted): play starts the
        // list from its first recording.
        m_nDeferredOpenCountdown = 0;
        StartOpenGuard();
        ShowFrontSurface();
        PlayRecording(0, PlayStart::List);
        return;
    }
    // The rear camera follows the front one's command: both play or both
    // pause, whatever each was doing (the rear may have been held at its
    // start, or still be running after the front one stopped).
    if (pause) {
        m_playback.PauseFront();
    } else {
        ShowFrontSurface();
        m_playback.PlayFront();
        m_playback.RestartRateOverlay();
    }
    if (m_strRearFile.isEmpty())
        return; // no rear recording: the rear pane stays idle
    const bool rearPlaying = m_playback.RearRunning();
    if (pause) {
        if (rearPlaying)
            m_playback.PauseRear();
    } else if (!rearPlaying) {
        ShowRearSurface();
        m_playback.PlayRear();
    }
}

void CKolvexDlg::OnStop() {
    // Stopped while the next recording was on its way: the window shows
    // the recording the players hold.
    CompleteChangeOfRecording();
    m_playback.ClearPendingSeek();
    m_btnPlay.setChecked(false);
    m_playback.StopBoth();
    m_playback.ResetRate();
    m_positionSlider.setValue(0);
    ShowTimes(-1, -1);
    m_gsensor.SetCurrentTime(0);
    m_gsensor.SetStopped(true);
    ShowFrontIdle();
    ShowRearIdle();
    // Stopped, nothing is where the car is: the speed and the compass say
    // "no data", the car leaves the map and the next start drives anew.
    m_recordings.ClearPosition();
    m_gpsIcon.SetActive(false);
    if (m_pInhibitor)
        m_pInhibitor->Release();
}

void CKolvexDlg::OnChangeRate(int step) {
    m_playback.ChangeRate(step);
}

void CKolvexDlg::OnSeekChanged() {
    const int64_t length = m_frontPlayer.m_bUsable ? m_playback.FrontLengthMs() : -1;
    if (length <= 0)
        return; // nothing to seek in
    const int64_t target = static_cast<int64_t>(m_positionSlider.value()) * (length / 1000);
    m_playback.SetPendingSeek(target);
    ShowTimes(target, length);
    m_gpsIcon.SetActive(m_recordings.UpdatePosition(target, m_bGSensorEnabled, m_bMapEnabled) != 0);
}

void CKolvexDlg::SeekBy(int64_t deltaMs) {
    if (m_recordings.Entries().empty() || !m_frontPlayer.m_bUsable)
        return;
    const std::optional<int64_t>& pending = m_playback.PendingSeek();
    const int64_t from = pending ? *pending : m_frontPlayer.GetTime();
    SeekTo(from + deltaMs);
}

void CKolvexDlg::SeekTo(int64_t timeMs) {
    if (m_recordings.Entries().empty() || !m_frontPlayer.m_bUsable)
        return;
    const int64_t length = m_playback.FrontLengthMs();
    if (length <= 1)
        return;
    const int64_t target = std::clamp<int64_t>(timeMs, 0, length - 1);
    m_positionSlider.setValue(static_cast<int>(target * 1000 / length));
    // As the slider's own seek, but to the exact time rather than the
    // slider's step.
    m_playback.SetPendingSeek(target);
    ShowTimes(target, length);
    m_gpsIcon.SetActive(m_recordings.UpdatePosition(target, m_bGSensorEnabled, m_bMapEnabled) != 0);
}

void CKolvexDlg::OnVolumeChanged() {
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.SetVolume(2 * m_volumeSlider.value());
}

void CKolvexDlg::OnMute() {
    if (m_frontPlayer.m_bUsable)
        m_frontPlayer.SetMute(m_btnMute.isChecked());
}

void CKolvexDlg::OnSnapshot() {
    if (m_recordings.Entries().empty()) {
        QMessageBox::information(this, LoadLangString(145), LoadLangString(136), QMessageBox::Ok);
        return;
    }
    if (!m_frontPlayer.m_bUsable) {
        // Without the video player there is no picture to save.
        QMessageBox::warning(this, LoadLangString(StringId::TipSnapshot),
                             LoadLangString(StringId::SnapshotUnavailable), QMessageBox::Ok);
        return;
    }
    const bool resume = m_frontPlayer.m_bUsable && m_frontPlayer.m_bPlaying;
    if (resume)
        m_playback.PauseFront();
    const QString path = ChooseSnapshotPath();
    if (!path.isEmpty()) {
        // Written in the format the file's extension names.
        if (SaveSnapshot(m_frontPlayer, path)) {
            CAppSettings::GetInstance().WriteString(
                KolvexIni::kSectionUI, KolvexIni::kSnapshotFolder, QFileInfo(path).absolutePath());
        } else {
            QString text = LoadLangString(StringId::SnapshotFailed);
            text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
            QMessageBox::warning(this, LoadLangString(StringId::TipSnapshot), text,
                                 QMessageBox::Ok);
        }
    }
    if (resume)
        m_playback.PlayFront();
}

QString CKolvexDlg::ChooseSnapshotPath() {
    const QString jpeg = QStringLiteral("Jpeg File(*.jpg)");
    const QString png = QStringLiteral("Png File(*.png)");
    const QString folder = SnapshotFolder(
        CAppSettings::GetInstance().ReadString(KolvexIni::kSectionUI, KolvexIni::kSnapshotFolder));
    const int64_t time = m_frontPlayer.m_bUsable ? m_frontPlayer.GetTime() : 0;
    QFileDialog dialog(this, LoadLangString(StringId::TipSnapshot), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // No default suffix: a name without an extension gets the chosen
    // filter's below, not always the first filter's.
    dialog.setNameFilters({jpeg, png});
    dialog.selectNameFilter(jpeg);
    dialog.selectFile(SnapshotBaseName(m_recordings.GetCurrentPath(), time) +
                      QStringLiteral(".jpg"));
    // The proposed name follows a change of filter, as the user expects of
    // a save dialog.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QStringList typed = dialog.selectedFiles();
        if (!typed.isEmpty() && !QFileInfo(typed.constFirst()).isDir())
            dialog.selectFile(
                WithFilterExtension(QFileInfo(typed.constFirst()).fileName(), filter));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString path = SnapshotFileFor(chosen, dialog.selectedNameFilter());
    // The dialog asked about the name as typed; an added extension names
    // another file.
    if (path != chosen && QFileInfo::exists(path) && !ConfirmOverwrite(path))
        return QString();
    return path;
}

void CKolvexDlg::OnPlayerTime(int64_t timeMs) {
    // While a seek waits, the slider stays where the user put it. Reports
    // that were on the way when the player stopped are late: the stop
    // cleared what they would show.
    if (m_playback.PendingSeek() || m_playback.FrontStopped())
        return;
    // The next recording plays but shows no picture yet: the instruments
    // stay with the last picture. A player that never says so switches
    // once its time runs.
    if (m_nChangeAwaitsPicture >= 0) {
        if (timeMs < kChangeWithoutPictureMs)
            return;
        CompleteChangeOfRecording();
    }
    m_bOpening = false;
    ShowPosition(timeMs);
    const int64_t length = m_frontPlayer.m_bUsable ? m_playback.FrontLengthMs() : 0;
    const int position =
        length <= 0 ? 0 : static_cast<int>(static_cast<double>(timeMs) / length * 1000.0);
    // Set here, on the window's thread, rather than posted: a position
    // still on its way would pull the slider away from 0 after a stop.
    m_positionSlider.setValue(position);
    ShowTimes(timeMs, length);
}

int64_t CKolvexDlg::CurrentCameraStart() const {
    const int current = m_recordings.CurrentFile();
    const auto& entries = m_recordings.Entries();
    if (current < 0 || current >= static_cast<int>(entries.size()))
        return -1;
    const int64_t start = entries[static_cast<size_t>(current)].meta.startTime;
    return start > 0 ? start : -1;
}

void CKolvexDlg::ShowTimes(int64_t timeMs, int64_t lengthMs) {
    const int64_t start = lengthMs >= 0 ? CurrentCameraStart() : -1;
    m_positionSlider.SetTimes(timeMs, lengthMs, start);
    m_fullScreenControls.Slider().SetTimes(timeMs, lengthMs, start);
    const int position =
        lengthMs > 0 && timeMs > 0 ? static_cast<int>(timeMs * 1000 / lengthMs) : 0;
    m_fullScreenControls.Follow(m_btnPlay.isChecked(), position);
}

void CKolvexDlg::OnPlayerState(int state) {
    switch (state) {
    case 1:
    case 4:
        m_btnPlay.setChecked(false);
        if (m_pInhibitor)
            m_pInhibitor->Release();
        break;
    case 2:
    case 3:
        // A start reported before a stop does not make the button lie.
        if (m_playback.FrontStopped())
            return;
        m_btnPlay.setChecked(true);
        if (state == 3 && m_pInhibitor)
            m_pInhibitor->Inhibit(QStringLiteral("Playing a recording"));
        break;
    default:
        return;
    }
    m_fullScreenControls.Follow(m_btnPlay.isChecked(), m_positionSlider.value());
}

void CKolvexDlg::OnPlayerError(int code) {
    QString text = code == 1 ? LoadLangString(StringId::PlayerError) : QString();
    // The recording that could not be played (a pulled card, a damaged file).
    if (!m_frontPlayer.m_strMediaPath.empty())
        text += QStringLiteral("\n\n") +
                WithSingleSeparators(
                    PathFromNative(QByteArray::fromStdString(m_frontPlayer.m_strMediaPath)));
    QMessageBox::warning(this, QStringLiteral("KolvexPlayer"), text, QMessageBox::Ok);
}

void CKolvexDlg::ShowPosition(int64_t timeMs) {
    const bool fix = m_recordings.UpdatePosition(timeMs, m_bGSensorEnabled, m_bMapEnabled) != 0;
    // The icon is see-through: repainting it repaints the caption below it,
    // so it is repainted only when its look changes (as SetActive does).
    m_gpsIcon.SetActive(fix);
}

} // namespace kolvex

/*
 * Runs the window's clip export: the in and out marks on the position slider, the export dialog,
 * the background write and the closing message. The marks live in one CClipMarks. Every call
 * checks them against the group of the given recording, rebuilt through CClipTimeline::OfGroup.
 * ShowMarks pushes them to the main slider and, when one is given, to the full-screen slider.
 * Export reopens the dialog until the request plans, its target is not one of the source files and
 * any overwrite is confirmed. It then runs WriteClipAndRecord under the progress dialog and
 * reports the result through ClipOutcomeText.
 */
#include "clip_export.h"

#include "clip_export_dialog.h"
#include "clip_file_name.h"

#include "controls/video_slider.h"
#include "formats/native_path.h"
#include "library/file_identity.h"
#include "library/recording_manager.h"
#include "playback/clip/clip_plan.h"
#include "playback/clip/clip_record.h"
#include "playback/clip/clip_writer.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace kolvex {

ClipExportOutcome WriteClipAndRecord(const ClipRequest& request,
                                     const ClipProgressCallback& progress,
                                     const std::atomic<bool>* cancel) {
    ClipExportOutcome outcome;
    outcome.clip = WriteClip(request, progress, cancel);
    // The record is written only after the clip itself; a failed or cancelled clip leaves
    // recordWritten at the outcome's default.
    if (outcome.clip.written)
        outcome.recordWritten = WriteClipRecord(request, outcome.clip, outcome.recordError);
    return outcome;
}

QString ClipOutcomeText(const ClipExportOutcome& outcome, const QString& target, bool& written) {
    // Each "%s" in turn; a path that holds "%s" itself stays as it is.
    const auto fill = [](QString text, const QStringList& values) {
        qsizetype from = 0;
        for (const QString& value : values) {
            // Placeholders fill left to right. Example: "Saved %s and %s" with {"/a%s.mp4", "x"}
            // puts the path at 6 and moves `from` to 14, so the path's own "%s" is skipped and "x"
            // lands in the second placeholder. Extra values are dropped, and unused placeholders
            // stay.
            const qsizetype at = text.indexOf(QLatin1String("%s"), from);
            if (at < 0)
                break;
            text.replace(at, 2, value);
            from = at + value.size();
        }
        return text;
    };
    const QString clip = DisplayPath(target);
    // `written` is set before any return, so the caller gets it on the cancel path too.
    written = outcome.clip.written;
    // A cancel is reported before any error text is looked at.
    if (outcome.clip.cancelled)
        return LoadLangString(StringId::ClipCancelled);
    if (!outcome.clip.written)
        return fill(LoadLangString(StringId::ClipFailed),
                    {QString::fromStdString(outcome.clip.error)});
    if (!outcome.recordWritten)
        return fill(LoadLangString(StringId::ClipRecordFailed),
                    {clip, QString::fromStdString(outcome.recordError)});
    // The success text gets three paths: the clip, and the same path with ".json" and with ".gpx"
    // appended.
    return fill(LoadLangString(StringId::ClipDone),
                {clip, clip + QStringLiteral(".json"), clip + QStringLiteral(".gpx")});
}

CClipExport::CClipExport(QWidget* window, const CRecordingManager& recordings, CVideoSlider& slider,
                         CVideoSlider* fullScreenSlider)
    : m_window(window), m_recordings(recordings), m_slider(slider),
      m_fullScreenSlider(fullScreenSlider) {}

void CClipExport::MarkIn(int entry, int64_t ms) {
    // The group is rebuilt on every call, so the marks always follow the manager's current list.
    m_marks.SetIn(CClipTimeline::OfGroup(m_recordings, entry), entry, ms);
    ShowMarks(entry);
}

void CClipExport::MarkOut(int entry, int64_t ms) {
    m_marks.SetOut(CClipTimeline::OfGroup(m_recordings, entry), entry, ms);
    ShowMarks(entry);
}

void CClipExport::FollowRecording(int entry) {
    m_marks.KeepFor(CClipTimeline::OfGroup(m_recordings, entry));
    ShowMarks(entry);
}

void CClipExport::Clear() {
    m_marks.Clear();
    // With no marks left, SliderPositions returns kNoClipMark for both marks, which clears them on
    // each slider.
    ShowMarks(-1);
}

void CClipExport::ShowMarks(int entry) {
    const auto [in, out] = m_marks.SliderPositions(CClipTimeline::OfGroup(m_recordings, entry),
                                                   entry, CVideoSlider::kNoClipMark);
    m_slider.SetClipMarks(in, out);
    if (m_fullScreenSlider)
        m_fullScreenSlider->SetClipMarks(in, out);
}

bool CClipExport::ExecDialog(CClipExportDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

QString CClipExport::TargetProblem(const ClipRequest& request, const QString& targetPath) const {
    // Links are resolved, so a link to a recording, or another path to the same file, is caught. A
    // target that does not exist yet cannot be a source.
    const FileIdentity target = IdentityThroughLinks(targetPath);
    if (!target.exists)
        return {};
    for (const ClipPart& part : request.parts) {
        // An empty path, as for a part without a rear file, is skipped.
        for (const std::string& source : {part.frontPath, part.rearPath}) {
            if (!source.empty() && IsSameObject(IdentityThroughLinks(PathFromNative(
                                                    QByteArray::fromStdString(source))),
                                                target))
                return LoadLangString(StringId::ClipTargetIsSource)
                    .replace(QLatin1String("%s"), DisplayPath(targetPath));
        }
    }
    return {};
}

void CClipExport::Export(int entry, int64_t ms, bool speedInKmh,
                         const std::function<bool(const QString&)>& confirmOverwrite) {
    const CClipTimeline timeline = CClipTimeline::OfGroup(m_recordings, entry);
    // A recording that belongs to no group has nothing to export, so no dialog opens.
    if (timeline.Empty())
        return;
    // Marks from another group are dropped before they could seed the dialog's range.
    m_marks.KeepFor(timeline);
    ClipExportSetup setup;
    setup.timeline = timeline;
    setup.positionMs = timeline.DriveMs(entry, ms);
    if (m_marks.For(timeline)) {
        setup.markIn = m_marks.In();
        setup.markOut = m_marks.Out();
    }
    setup.folder = ClipsFolder();
    CClipExportDialog dialog(m_window, setup);
    const QString title = dialog.windowTitle();
    ClipRequest request;
    QString targetPath;
    // The dialog comes back until its choice can be written or it is
    // cancelled: a refused overwrite or a recording as the target is no
    // reason to lose the choices made.
    for (;;) {
        if (!ExecDialog(dialog))
            return;
        const ClipExportChoice choice = dialog.Choice();
        QString error;
        // The request is reset so that nothing from a refused earlier pass carries over.
        request = ClipRequest{};
        request.parts =
            PlanClip(m_recordings, timeline.FirstEntry(), choice.fromMs, choice.toMs, error);
        if (request.parts.empty()) {
            QMessageBox::warning(
                m_window, title,
                LoadLangString(StringId::ClipFailed).replace(QLatin1String("%s"), error));
            // `continue` reopens the same dialog object, which still holds the user's choices.
            continue;
        }
        request.layout = choice.layout;
        request.overlay = choice.overlay;
        request.speedInKmh = speedInKmh;
        targetPath = choice.target;
        // The writer gets the native encoding, while targetPath keeps the Qt form for messages.
        request.target = NativePath(targetPath).toStdString();
        if (const QString problem = TargetProblem(request, targetPath); !problem.isEmpty()) {
            QMessageBox::warning(m_window, title, problem);
            continue;
        }
        // The question is asked only for an existing file; a refusal reopens the dialog.
        if (QFileInfo::exists(choice.target) && !confirmOverwrite(choice.target))
            continue;
        // The documents' clip folder is made on the first export; a folder
        // the user typed is made as well, as a save dialog's new folder.
        QDir().mkpath(QFileInfo(choice.target).absolutePath());
        break;
    }
    CClipProgressDialog progress(m_window, targetPath);
    // Run returns only after the job has finished, so the request captured by reference stays
    // alive for the whole write.
    const ClipExportOutcome outcome = progress.Run(
        [&request](const ClipProgressCallback& report, const std::atomic<bool>* cancel) {
            return WriteClipAndRecord(request, report, cancel);
        });
    bool written = false;
    const QString text = ClipOutcomeText(outcome, targetPath, written);
    // Only a written clip together with its record counts as success; a clip written without its
    // record is shown as a warning.
    if (written && outcome.recordWritten)
        QMessageBox::information(m_window, title, text);
    else
        QMessageBox::warning(m_window, title, text);
}

} // namespace kolvex

// The clip's marks and export from the window: keys I, O and E and the
// window menu's entries act on the picture the window shows.
#include "kolvex_dlg.h"

#include "clip_export.h"

#include <algorithm>

namespace kolvex {

CClipExport& CKolvexDlg::ClipExporter() {
    if (!m_pClipExport)
        m_pClipExport = std::make_unique<CClipExport>(this, m_recordings, m_positionSlider,
                                                      &m_fullScreenControls.Slider());
    return *m_pClipExport;
}

int64_t CKolvexDlg::PictureTimeMs() const {
    // A seek that waits is where the picture is going: the slider and the
    // read-out show it already.
    if (const std::optional<int64_t>& pending = m_playback.PendingSeek())
        return *pending;
    return m_frontPlayer.m_bUsable ? std::max<int64_t>(0, m_frontPlayer.GetTime()) : 0;
}

void CKolvexDlg::OnClipMarkIn() {
    if (m_recordings.CurrentFile() >= 0)
        ClipExporter().MarkIn(m_recordings.CurrentFile(), PictureTimeMs());
}

void CKolvexDlg::OnClipMarkOut() {
    if (m_recordings.CurrentFile() >= 0)
        ClipExporter().MarkOut(m_recordings.CurrentFile(), PictureTimeMs());
}

void CKolvexDlg::OnExportClip() {
    if (m_recordings.CurrentFile() < 0) {
        HaveRecordingsOrSay();
        return;
    }
    ClipExporter().Export(m_recordings.CurrentFile(), PictureTimeMs(), m_speed.Kmh(),
                          [this](const QString& path) { return ConfirmOverwrite(path); });
}

} // namespace kolvex

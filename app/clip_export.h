// The window's clip export: the start and end marks (keys I and O) shown
// on the position slider, and "Export clip…" (key E): the dialog, the
// export on a thread of its own with its progress, and the result.
#pragma once

#include "clip_marks.h"
#include "clip_progress_dialog.h"

#include "playback/clip/clip_request.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace kolvex {

class CClipExportDialog;
class CRecordingManager;
class CVideoSlider;

// Writes the clip and, once it is written, its record; the export's job.
ClipExportOutcome WriteClipAndRecord(const ClipRequest& request,
                                     const ClipProgressCallback& progress,
                                     const std::atomic<bool>* cancel);

// What the window says after an export, in the current language; `written`
// tells a success from a failure or a cancel.
QString ClipOutcomeText(const ClipExportOutcome& outcome, const QString& target, bool& written);

class CClipExport {
public:
    // `fullScreenSlider`, when given, shows the marks as well.
    CClipExport(QWidget* window, const CRecordingManager& recordings, CVideoSlider& slider,
                CVideoSlider* fullScreenSlider = nullptr);
    virtual ~CClipExport() = default;

    // At `ms` into recording `entry` (a list index).
    void MarkIn(int entry, int64_t ms);
    void MarkOut(int entry, int64_t ms);
    // The window now shows recording `entry` (-1: none): marks of another
    // group, or of an earlier load, go; the slider shows the rest.
    void FollowRecording(int entry);
    void Clear();
    const CClipMarks& Marks() const { return m_marks; }

    // The dialog for the picture at `ms` of recording `entry`, then the
    // export. `confirmOverwrite` asks before an existing file is replaced.
    void Export(int entry, int64_t ms, bool speedInKmh,
                const std::function<bool(const QString&)>& confirmOverwrite);

protected:
    // Runs the dialog; tests answer it instead.
    virtual bool ExecDialog(CClipExportDialog& dialog);

private:
    void ShowMarks(int entry);
    // Why `target` may not be written (one of the recordings it reads),
    // "" when it may.
    QString TargetProblem(const ClipRequest& request, const QString& targetPath) const;

    QWidget* m_window;
    const CRecordingManager& m_recordings;
    CVideoSlider& m_slider;
    CVideoSlider* m_fullScreenSlider;
    CClipMarks m_marks;
};

} // namespace kolvex

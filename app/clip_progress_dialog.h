// The progress of a clip export: a job runs on a thread of its own while
// this modal dialog shows the percentage and the time left and offers
// Cancel (Escape and the close button cancel too). The window's thread
// stays free: it paints and answers meanwhile.
#pragma once

#include "playback/clip/clip_request.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kolvex {

// What an export gives back: the writer's result and, for a written clip,
// whether its record could be written beside it.
struct ClipExportOutcome {
    ClipResult clip;
    bool recordWritten = false;
    std::string recordError;
};

// The export's work; runs on the worker thread. It reports through
// `progress` and stops soon after `cancel` turns true.
using ClipExportJob = std::function<ClipExportOutcome(const ClipProgressCallback& progress,
                                                      const std::atomic<bool>* cancel)>;

class CClipProgressDialog : public QDialog {
    Q_OBJECT

public:
    CClipProgressDialog(QWidget* parent, const QString& target);
    ~CClipProgressDialog() override;

    // Shows the dialog and runs `job` until it ends; the dialog then
    // closes.
    ClipExportOutcome Run(ClipExportJob job);
    void Cancel();
    bool Cancelling() const { return m_cancel.load(); }

    int Percent() const;
    QString TimeLeftText() const;

protected:
    void reject() override; // Escape and the close button: cancel, then wait for the job

private:
    void ShowProgress();

    QProgressBar* m_bar = nullptr;
    QLabel* m_left = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_progressPosted{false};
    std::mutex m_progressLock;
    ClipProgress m_progress; // the latest, under m_progressLock
};

} // namespace kolvex

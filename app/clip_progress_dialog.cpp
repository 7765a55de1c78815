/*
 * Shows a modal progress window while a clip export job runs on a worker thread, then returns the
 * job's outcome. Run starts the thread, which calls the job with a progress callback and the
 * shared cancel flag. The callback stores the latest progress under a mutex and posts at most one
 * queued ShowProgress call to the dialog's thread. When the job returns, the worker sets
 * m_finished and posts done(Accepted), which ends exec(). Cancel and reject only raise the flag
 * while the job runs, so the window stays open until the worker reports back.
 */
#include "clip_progress_dialog.h"

#include "controls/video_slider.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <thread>

namespace kolvex {

CClipProgressDialog::CClipProgressDialog(QWidget* parent, const QString& target) : QDialog(parent) {
    setObjectName(QStringLiteral("ClipProgressDialog"));
    setWindowTitle(LoadLangString(StringId::ClipProgressTitle));
    setModal(true);
    auto* name = new QLabel(QDir::toNativeSeparators(QFileInfo(target).fileName()), this);
    name->setObjectName(QStringLiteral("clipProgressFile"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("clipProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%p %"));
    m_bar->setMinimumWidth(360);
    m_left = new QLabel(this);
    m_left->setObjectName(QStringLiteral("clipProgressLeft"));
    m_cancelButton = new QPushButton(LoadLangString(StringId::ButtonCancel), this);
    m_cancelButton->setObjectName(QStringLiteral("clipProgressCancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_left, 1);
    bottom->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(m_bar);
    layout->addLayout(bottom);
}

CClipProgressDialog::~CClipProgressDialog() = default;

ClipExportOutcome CClipProgressDialog::Run(ClipExportJob job) {
    ClipExportOutcome outcome;
    // This runs on the worker thread, so it touches no widget directly.
    const ClipProgressCallback progress = [this](const ClipProgress& p) {
        {
            std::lock_guard<std::mutex> lock(m_progressLock);
            m_progress = p;
        }
        // One update on its way at a time: the writer may report faster
        // than the window paints.
        if (!m_progressPosted.exchange(true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The flag is cleared before reading, so a report that arrives during
                    // ShowProgress posts a fresh update.
                    m_progressPosted.store(false);
                    ShowProgress();
                },
                Qt::QueuedConnection);
    };
    // Run joins the thread before returning, so the job, outcome and callback it captures by
    // reference are still alive while it runs.
    std::thread worker([this, &job, &outcome, &progress] {
        outcome = job(progress, &m_cancel);
        // The flag is set before done is posted, so reject and Run both see a finished job.
        m_finished.store(true);
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
    });
    exec();
    // Closed from outside (the program quits): the job stops, and the
    // events it posts are still taken until it has.
    if (!m_finished.load()) {
        Cancel();
        // WaitForMoreEvents sleeps until the worker's queued calls wake the loop, and those calls
        // still run while it waits.
        while (!m_finished.load())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.join();
    return outcome;
}

void CClipProgressDialog::Cancel() {
    // The exchange makes a second call do nothing.
    if (m_cancel.exchange(true))
        return;
    // Said at once; the writer stops within a picture or two.
    m_cancelButton->setEnabled(false);
}

void CClipProgressDialog::reject() {
    // Escape or closing the window while the job runs only cancels it; the dialog closes when the
    // worker posts done.
    if (m_finished.load())
        QDialog::reject();
    else
        Cancel();
}

void CClipProgressDialog::ShowProgress() {
    ClipProgress p;
    {
        std::lock_guard<std::mutex> lock(m_progressLock);
        p = m_progress;
    }
    // Example: a fraction of 0.427 shows 42 %, and values outside 0..1 are clamped first.
    m_bar->setValue(static_cast<int>(std::clamp(p.fraction, 0.0, 1.0) * 100));
    QString left;
    // A negative estimate shows no time. The time is rounded up, so 12.2 s shows as 13 s, and it
    // is hidden once the fraction reaches 1.
    if (p.secondsLeft >= 0 && p.fraction < 1.0)
        left = LoadLangString(StringId::CopyProgressLeft)
                   .replace(QLatin1String("%s"),
                            CVideoSlider::FormatDuration(
                                static_cast<int64_t>(std::ceil(p.secondsLeft)) * 1000));
    m_left->setText(left);
}

int CClipProgressDialog::Percent() const {
    return m_bar->value();
}

QString CClipProgressDialog::TimeLeftText() const {
    return m_left->text();
}

} // namespace kolvex

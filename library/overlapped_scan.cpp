#include "overlapped_scan.h"

#include "scanned_recording.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace kolvex {

namespace {

// How far the walk may run ahead of the first file not yet read: enough
// that a slow file does not leave the other readers idle, few enough that
// a card of any size holds only this many names in memory.
constexpr size_t kMaxUndelivered = 1024;

// Sleeping readers are woken once this many files wait, not for each one:
// on a card in the page cache a file is read faster than the walk hands
// the next one over, so a reader woken per file would sleep and wake again
// for every file (several system calls each). The walk meets names in
// batches of a directory read, so the wait costs a cold card nothing; the
// rest is handed over when the walk waits for a file or ends.
constexpr size_t kWakeBatch = 4;

// Likewise the walk, once it waits for the readers, is woken when this many
// files were read (or the queue ran dry), and delivers them together; it
// looks again after kDeliveryPatience at the latest, whatever was read.
constexpr size_t kDeliveryBatch = 8;
constexpr auto kDeliveryPatience = std::chrono::milliseconds(20);

// The walk delivers what is ready every so many files it hands over (each
// delivery takes the lock that the readers take for every file).
constexpr unsigned kDeliverEvery = 8;

} // namespace

OverlappedScan::OverlappedScan(int readers, Delivery deliver, BeforeRead beforeRead)
    : m_readers(static_cast<size_t>(readers < 1 ? 1 : readers)), m_deliver(std::move(deliver)),
      m_beforeRead(std::move(beforeRead)) {}

OverlappedScan::~OverlappedScan() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_workArrived.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void OverlappedScan::Visit(const QString& openedFolder, const QString& relativePath,
                           const QString& name) {
    auto job = std::make_unique<Job>();
    const bool accepted = IsScanCandidate(name, job->candidate);
    job->done = !accepted;
    if (accepted) {
        job->openedFolder = openedFolder;
        job->relativePath = relativePath;
        job->name = name;
    }
    Job* queued = job.get();
    bool readHere = false;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_undelivered.push_back(std::move(job));
        if (accepted) {
            m_queue.push_back(queued);
            StartReaderIfUseful();
            // Without a thread (the system refused one) the walk reads the
            // file itself: slower, but nothing is left out.
            if (m_threads.empty()) {
                m_queue.pop_back();
                readHere = true;
            }
            wake = m_idleReaders > 0 && m_queue.size() >= kWakeBatch;
        }
    }
    if (readHere) {
        Read(*queued);
        std::lock_guard<std::mutex> lock(m_mutex);
        queued->done = true;
    } else if (wake) {
        m_workArrived.notify_all();
    }
    if (++m_visitsSinceDelivery >= kDeliverEvery) {
        m_visitsSinceDelivery = 0;
        DeliverFinished(kMaxUndelivered);
    }
}

void OverlappedScan::Finish() {
    DeliverFinished(0);
}

void OverlappedScan::StartReaderIfUseful() {
    if (m_idleReaders >= m_queue.size() || m_threads.size() >= m_readers)
        return;
    try {
        m_threads.emplace_back([this] { ReaderLoop(); });
    } catch (const std::system_error&) {
        // The readers already running go on with the queue.
    }
}

void OverlappedScan::ReaderLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idleReaders;
        m_workArrived.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        --m_idleReaders;
        if (m_stopping)
            return;
        Job* job = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        Read(*job);
        lock.lock();
        job->done = true;
        // Only the calling thread waits for finished jobs.
        if (m_callerWaits && (++m_doneWhileCallerWaits >= kDeliveryBatch || m_queue.empty()))
            m_jobDone.notify_one();
    }
}

void OverlappedScan::Read(Job& job) const {
    try {
        if (m_beforeRead)
            m_beforeRead(ScannedPath(job.openedFolder, job.relativePath, job.name));
        job.entry =
            ReadScannedRecording(job.openedFolder, job.relativePath, job.name, job.candidate);
    } catch (...) {
        job.error = std::current_exception();
    }
}

void OverlappedScan::DeliverFinished(size_t keepAtMost) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_undelivered.empty()) {
        Job* front = m_undelivered.front().get();
        if (!front->done) {
            if (m_undelivered.size() <= keepAtMost)
                return;
            // What waits for a full batch is handed over now.
            if (!m_queue.empty() && m_idleReaders > 0)
                m_workArrived.notify_all();
            m_callerWaits = true;
            while (!front->done) {
                m_doneWhileCallerWaits = 0;
                m_jobDone.wait_for(lock, kDeliveryPatience);
            }
            m_callerWaits = false;
        }
        std::unique_ptr<Job> job = std::move(m_undelivered.front());
        m_undelivered.pop_front();
        // The delivery repaints the counter; the readers go on meanwhile.
        lock.unlock();
        if (job->error)
            std::rethrow_exception(job->error);
        m_deliver(std::move(job->entry));
        lock.lock();
    }
}

} // namespace kolvex

// The parsers' view of a file: open, length, positioned reads, close, over
// POSIX open/pread/fstat. Small reads that follow each other are served
// from a read-ahead window that grows while the reads stay contiguous, so
// that scanning a region a few bytes at a time costs few system calls while
// isolated header reads cost exactly their own bytes. A region that the
// parsers walk again and again can be kept in memory whole, or kept in the
// pieces where its reads fall (a large movie box, whose headers cluster at
// the starts of its tracks while its sample tables are mostly skipped).
#pragma once

#include "tracks/file_status.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolvex {

// Raised when the operating system reports a read error (not the end of
// the file, which only shortens a read).
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CMediaFile {
public:
    struct Counters {
        uint64_t readCalls = 0; // pread calls made
        uint64_t bytesRead = 0; // bytes those calls returned
    };

    CMediaFile() = default;
    ~CMediaFile();
    CMediaFile(const CMediaFile&) = delete;
    CMediaFile& operator=(const CMediaFile&) = delete;

    // Opens for reading; false (errno set) when the file cannot be opened
    // or is not a regular file.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // The file's status as it was when it was opened: a scan opens each
    // file once and asks both, so neither costs a system call.
    bool FillStatus(FileStatus& status) const;
    uint64_t Length() const;

    // Reads up to n bytes at offset into buffer and returns how many were
    // read: fewer only at the end of the file. Throws FileReadError.
    size_t ReadAt(uint64_t offset, void* buffer, size_t n);

    // Reads [offset, offset + n) with one system call and serves every later
    // read that lies inside it from memory, until the file is closed or
    // another region is kept. Returns the bytes kept (fewer at the end of
    // the file). Throws FileReadError.
    size_t Keep(uint64_t offset, size_t n);

    // Serves later small reads inside [offset, offset + n) from pieces of a
    // few KiB, each read where a read first falls outside the pieces held:
    // walking the headers of a large box costs a system call per cluster of
    // headers and copies only the bytes near them. Until the file is closed
    // or another region is kept in pieces. Reads no system call itself.
    void KeepInPieces(uint64_t offset, uint64_t n);

    const Counters& IoCounters() const { return m_counters; }

private:
    struct Piece {
        uint64_t offset = 0;
        size_t size = 0;
        bool reachesEnd = false; // the file ends inside it
    };
    static constexpr unsigned kPieces = 8;

    size_t ReadDirect(uint64_t offset, uint8_t* buffer, size_t n);
    // Serves a read from the pieces, reading a new one where none holds it;
    // false when the read is not one for the pieces.
    bool ReadFromPieces(uint64_t offset, uint8_t* out, size_t n, size_t& count);

    int m_fd = -1;
    std::string m_path;
    uint64_t m_length = 0; // size, time and mode from the status taken at Open
    int64_t m_modifiedTime = 0;
    uint32_t m_mode = 0;
    Counters m_counters;
    std::vector<uint8_t> m_window;
    uint64_t m_windowOffset = 0;
    size_t m_windowSize = 0;
    bool m_windowReachesEnd = false;
    size_t m_readAhead = 0;
    unsigned m_streak = 0;       // contiguous small reads in a row
    std::vector<uint8_t> m_kept; // at least m_keptSize bytes
    size_t m_keptSize = 0;
    uint64_t m_keptOffset = 0;
    bool m_keptReachesEnd = false;
    std::vector<uint8_t> m_pieceBytes; // kPieces pieces, side by side
    Piece m_pieces[kPieces];
    unsigned m_pieceCount = 0;
    unsigned m_nextPiece = 0; // the one a new piece replaces once all are used
    uint64_t m_piecedOffset = 0;
    uint64_t m_piecedEnd = 0; // m_piecedOffset when no region is kept in pieces
};

// Reads size bytes at offset of the file at path into out, bounded by the
// file's length (a block that claims more than the file holds is cut).
// False when the file cannot be opened or read.
bool ReadFileRange(const std::string& path, uint64_t offset, uint64_t size,
                   std::vector<uint8_t>& out);

} // namespace kolvex

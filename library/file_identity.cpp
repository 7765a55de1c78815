/*
 * Builds a file's identity (device, inode, size, modification time, link flag) from stat data,
 * either for the name itself or through links, so a remembered identity can later be compared with
 * the file's present one.
 */
#include "file_identity.h"

#include "formats/native_path.h"

#include <sys/stat.h>

namespace kolvex {

FileIdentity IdentityFromStat(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.isLink = S_ISLNK(st.st_mode);
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<int64_t>(st.st_size);
    id.modifiedSec = static_cast<int64_t>(st.st_mtim.tv_sec);
    id.modifiedNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return id;
}

FileIdentity IdentityOf(const QString& path) {
    struct stat st;
    // lstat describes a link itself: a link yields its own identity with isLink set, not its
    // target's.
    if (path.isEmpty() || ::lstat(NativePath(path).constData(), &st) != 0)
        return FileIdentity{};
    return IdentityFromStat(st);
}

FileIdentity IdentityThroughLinks(const QString& path) {
    struct stat st;
    if (path.isEmpty() || ::stat(NativePath(path).constData(), &st) != 0)
        return FileIdentity{};
    return IdentityFromStat(st);
}

bool IsSameObject(const FileIdentity& a, const FileIdentity& b) {
    // Both must exist, so two failed lookups never count as the same object.
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

bool IsUnchanged(const FileIdentity& remembered, const FileIdentity& now) {
    // Size and nanosecond modification time must also match, so a file rewritten in place counts
    // as changed.
    return IsSameObject(remembered, now) && remembered.isLink == now.isLink &&
           remembered.size == now.size && remembered.modifiedSec == now.modifiedSec &&
           remembered.modifiedNsec == now.modifiedNsec;
}

} // namespace kolvex

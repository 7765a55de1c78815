// The one question the library itself asks the user, through the main
// window.
#pragma once

#include <QString>

namespace kolvex {

class IMainWindowLink {
public:
    virtual ~IMainWindowLink() = default;
    // Asks whether an existing copy target may be replaced; false skips the
    // file. `targetPath` is the file that would be overwritten.
    virtual bool ConfirmOverwrite(const QString& targetPath) = 0;
};

} // namespace kolvex

/*
 * Builds the page's movpos call from a position, each coordinate formatted by FormatFixed6.
 */
#include "marker_statement.h"

#include "formats/fixed_point_text.h"

namespace kolvex {

QString MarkerStatement(double latitude, double longitude) {
    return QStringLiteral("movpos(%1, %2)")
        .arg(QString::fromStdString(FormatFixed6(latitude)),
             QString::fromStdString(FormatFixed6(longitude)));
}

} // namespace kolvex

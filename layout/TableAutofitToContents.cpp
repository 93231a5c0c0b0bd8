/*
 * Decides from the table's props alone; matching is case-sensitive, so "Contents" gives false.
 */
#include "layout/TableAutofitToContents.h"

namespace nolvar::layout {

bool tableAutofitToContents(const core::Json& props) {
    const core::Json& autofit = props["autofit"];
    return autofit.isString() && autofit.stringRef() == "contents";
}

} // namespace nolvar::layout

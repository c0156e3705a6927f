/*
 * Looks up credits by 1-based number; at() throws outside 1–6.
 */
#include "core/about/Credits.h"

#include <cstddef>

namespace tonnix {

const CreditEntry &creditEntry(int number)
{
    return CreditEntries.at(static_cast<std::size_t>(number - 1));
}

} // namespace tonnix

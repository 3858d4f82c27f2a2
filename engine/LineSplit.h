#pragma once

namespace porukano {

// The first CR or LF in [from, end), or end when there is none: the fast
// path of the loader's line split, eight units at a time where the machine
// allows it.
const char16_t *findLineEnd(const char16_t *from, const char16_t *end);

} // namespace porukano

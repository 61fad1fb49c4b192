#include "board/swipe-utils.h"

namespace grimtrail {}  // namespace grimtrail

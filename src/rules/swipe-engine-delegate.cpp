#include "rules/swipe-engine-delegate.h"

namespace grimtrail {}  // namespace grimtrail

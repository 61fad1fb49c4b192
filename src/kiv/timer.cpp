#include "kiv/timer.h"

namespace grimtrail {}  // namespace grimtrail

#include "services/analytics.h"

namespace grimtrail {}  // namespace grimtrail

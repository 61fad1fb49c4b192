#include "services/app-rater.h"

namespace grimtrail {}  // namespace grimtrail

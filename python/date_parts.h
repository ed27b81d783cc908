// Calendar fields of a Date (days since 1899-12-30, the fraction being the
// time of day), in the microseconds of Python's datetime.
#ifndef QXCGL_PYTHON_DATE_PARTS_H_
#define QXCGL_PYTHON_DATE_PARTS_H_

#include <cstdint>

#include "qxcgl/variant.h"

namespace qxcgl::python {

constexpr int64_t kMicrosecondsPerDay = int64_t{86'400'000'000};

struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int64_t microsecond_of_day = 0;  // 0 .. kMicrosecondsPerDay - 1
};

// A date before 1899-12-30 keeps the automation form: the whole part counts
// days back, the fraction still runs forward through that day (-1.25 is
// 1899-12-29 06:00). SplitDate rounds the time to the millisecond: a double
// of days carries about 40 microseconds near the year 9999, so a finer time
// would not read back as it was written. Raises 6 for a value that is not
// finite.
DateParts SplitDate(Date date);
Date JoinDate(const DateParts& parts);

}  // namespace qxcgl::python

#endif  // QXCGL_PYTHON_DATE_PARTS_H_

/*
 * Adds the frame lengths in order; no frames give 0.
 */
#include "races/RunRecord.h"

double RunRecord::seconds() const {
  double s = 0;
  for (double f : frames) s += f;
  return s;
}

#pragma once

#include "lectureaccess.h"

// The schema version of an older Access working file, as its Systeme row
// says and as its tables show. Rows copied at the wrong version would lose
// the columns the steps do not expect, and the steps would then fill them
// with defaults: an import reads the version only once both agree.
namespace VersionAccess {

// Whether a release of the program ever wrote this version: the first
// one's, or one that a step of the upgrade chain writes.
bool connue(double version);

// `Version de la base` of the file, checked against the columns of its
// tables: refused (LogeraError, naming the file, the version it says and
// the version its tables are of) when no release had that version, or when
// its tables hold columns of a later version, or lack columns of that
// version (those that the chain adds when missing excepted).
double verifiee(LectureAccess& lecture);

} // namespace VersionAccess

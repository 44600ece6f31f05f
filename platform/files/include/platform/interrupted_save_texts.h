// What the user is told of a file whose save in place did not end (the
// program killed, a power cut, a failure that could not put the old
// content back): what became of the file, every copy kept of it with what
// that copy holds, what to do, and how long the copies stay. One builder
// for every place that tells it, so that they never disagree: the notice
// at the program's start and the box of a file opened empty or cut.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace pelorn {

// The notice of save at the program's start, naming the file by its path.
// Where what the file holds now is not known (changed by another program,
// not examined, not compared), it asks the user to check the file before
// he copies anything over it.
std::string interrupted_save_notice(const InterruptedSave& save);

// The same save told as the user opens the file it left empty (named as he
// opened it: name): the copies to put in its place before he opens it again.
std::string emptied_file_notice(const InterruptedSave& save, std::string_view name);

// The same save told as the user opens the file it left holding a
// beginning, or neither of its contents whole (named as he opened it:
// name): which copy to put in its place to lose nothing.
std::string cut_file_notice(const InterruptedSave& save, std::string_view name);

}  // namespace pelorn

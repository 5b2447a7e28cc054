#pragma once

#include "store/ReferenceFile.h"

#include <string>

// Save As and Save Project: every record of `from`, in order, written to a new file made beside
// `target` under a name no other file has, which then takes target's place in one rename (an
// existing target keeps its mode). Until then target stays as it was, and a copy that fails, by an
// error or an exception, is removed. `target` may name `from` itself, which then keeps its
// records. Returns target opened for reading and writing; `from` stays open. A target that exists
// and is no regular file is refused. Throws FileError.
ReferenceFile ReplaceWithCopy(ReferenceFile& from, const std::string& target);

#pragma once

#include <string>

#include "import/ImportPipeline.h"

// What the tagged formats (NLM, BRS) gather while one reference is read: the author list, and the
// title and abstract that continuation lines add to.
class TaggedCollections {
protected:
    // The title being gathered goes into the reference when its collection ends.
    void StoreTitle(ImportPipeline& pipeline);
    // Writes the reference that is waiting, with the title it was still gathering.
    void WriteWaiting(ImportPipeline& pipeline);

    bool firstAuthor = true;
    std::string authorList;
    bool titleCollecting = false;
    std::string titleText;
    bool abstractCollecting = false;
    bool abstractFull = false;
    std::string continued;
};

/*
 * Moves a gathered title into the pipeline's reference; a title still being collected must be
 * stored before Write is called.
 */
#include "import/TaggedCollections.h"

void TaggedCollections::StoreTitle(ImportPipeline& pipeline) {
    StoreField(pipeline.Reference().Title, titleText);
    titleCollecting = false;
}

void TaggedCollections::WriteWaiting(ImportPipeline& pipeline) {
    if (!pipeline.Waiting())
        return;
    if (titleCollecting)
        StoreTitle(pipeline);
    pipeline.Write();
}

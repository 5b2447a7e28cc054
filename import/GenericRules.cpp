/*
 * Collects tagged lines into the pipeline's shared reference, each tag overwriting its field. An
 * "AU-" line makes sure of the target file, a "." line writes the reference, and End writes one
 * that the input left without its "." line.
 */
#include "import/GenericRules.h"

#include "import/Substrings.h"

namespace {
constexpr std::size_t WorkingTextLimit = 255;
constexpr std::size_t ShortValueLimit = 60;
} // namespace

void GenericRules::Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) {
    ReferenceRecord& reference = pipeline.Reference();
    const std::string_view tag = text.substr(0, 3);
    const std::string_view value = TextFrom(text, 4);
    bool tagged = true;
    if (tag == "AU-") {
        // On Cancel the line is still taken in; the reference is then not written at its "." line.
        pipeline.EnsureTarget();
        if (pipeline.Ended())
            return;
        pipeline.ShowWaitCursor();
        StoreField(reference.Authors, Cut(value, WorkingTextLimit));
    } else if (tag == "TI-") {
        StoreField(reference.Title, Cut(value, WorkingTextLimit));
    } else if (tag == "AB-") {
        // Taken from the raw line and not cut to a working limit, unlike the other fields.
        StoreField(reference.Abstract, TextFrom(raw, 4));
    } else if (tag == "PA-") {
        StoreField(reference.Pages, Cut(value, ShortValueLimit));
    } else if (tag == "JO-") {
        StoreSource(reference, Cut(value, ShortValueLimit));
    } else if (tag == "VO-") {
        StoreField(reference.Volume, Cut(value, ShortValueLimit));
    } else if (tag == "YR-") {
        StoreField(reference.Year, Substring(text, 4, 4));
    } else {
        tagged = false;
    }
    // Lines with an unknown tag do not count, so trailing text after the last "." line does not
    // make End write another reference.
    if (tagged)
        referenceBegun = true;
    if (text.starts_with('.')) {
        // Does not ask for a target again, as Write would after a cancelled question.
        pipeline.WriteIfOpen();
        // Emptied so that a following reference without an "AB-" line does not inherit this
        // abstract.
        StoreField(reference.Abstract, "");
        referenceBegun = false;
    }
}

void GenericRules::End(ImportPipeline& pipeline) {
    if (referenceBegun)
        pipeline.WriteIfOpen();
}

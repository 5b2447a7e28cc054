/*
 * Keeps the choices a style carries in the signs of its form fields, builds the record a new style
 * starts from, and turns typed text into a 16-bit number. The readers take sign and magnitude
 * apart and SetConnector joins them again, so both sides must agree on what each sign means.
 */
#include "styles/StyleRecord.h"

#include "store/ReferenceRecord.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// A stored -32768 has the magnitude 32768, which 16 bits cannot hold, so it becomes 32767 and can
// then be negated without overflow.
std::int16_t Magnitude(int value) {
    return static_cast<std::int16_t>(
        std::min(std::abs(value), int{std::numeric_limits<std::int16_t>::max()}));
}

} // namespace

int MiddleNameForm(const StyleRecord& style) {
    return std::abs(int{style.MiddleAuthorForm.Get()});
}

int LastNameForm(const StyleRecord& style) {
    return std::abs(int{style.LastAuthorForm.Get()});
}

Connector LastAuthorConnector(const StyleRecord& style) {
    // The last form's sign alone decides whether there is a connector, so it is tested first:
    // middle -2 with last 4 gives None, middle -2 with last -3 gives Ampersand.
    if (style.LastAuthorForm.Get() >= 0)
        return Connector::None;
    return style.MiddleAuthorForm.Get() < 0 ? Connector::Ampersand : Connector::And;
}

bool JournalPeriods(const StyleRecord& style) {
    return style.JournalForm.Get() < 0;
}

void SetConnector(StyleRecord& style, Connector connector) {
    const std::int16_t middle = Magnitude(style.MiddleAuthorForm.Get());
    const std::int16_t last = Magnitude(style.LastAuthorForm.Get());
    style.MiddleAuthorForm.Set(connector == Connector::Ampersand ? static_cast<std::int16_t>(-middle)
                                                                 : middle);
    style.LastAuthorForm.Set(connector == Connector::None ? last : static_cast<std::int16_t>(-last));
}

StyleRecord NewStyleRecord(const StyleRecord& styleBuffer) {
    StyleRecord style;
    // The forms are copied with their signs, so the connector choice carries over too.
    style.FirstAuthorForm = styleBuffer.FirstAuthorForm;
    style.MiddleAuthorForm = styleBuffer.MiddleAuthorForm;
    style.LastAuthorForm = styleBuffer.LastAuthorForm;
    style.EtAlAfter.Set(ResourceEtAlCount);
    style.EtAlIfMoreThan.Set(ResourceEtAlCount);
    StoreField(style.EtAlText, ResourceEtAlText);
    style.JournalForm.Set(2);
    style.YearForm.Set(2);
    style.PagesForm.Set(2);
    StoreField(style.Descriptor, ResourceDescriptor);
    StoreField(style.InTextStyle, ResourceInTextStyle);
    return style;
}

std::int16_t ParseStyleNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping inside the loop keeps a long run of digits from overflowing. The limit is
        // 32768, not 32767, so that "-32768" survives; "40000" ends as 32767 below.
        if (value > 32768)
            value = 32768;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int16_t>::max())
        value = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value);
}

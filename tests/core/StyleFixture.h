#pragma once

// Styles for tests, written from readable values:
//
//     MakeStyle({.first = 3, .middle = -2, .last = -3, .descriptor = "A. T"})
//
// The numbers are stored as given, signs included, so a test states exactly what a style file holds.

#include "store/ReferenceRecord.h"
#include "styles/StyleRecord.h"

#include <string>

struct StyleSpec {
    std::string name = "TEST";
    int first = 1, middle = 1, last = 1;
    int journal = 2, year = 2, pages = 2;
    std::string descriptor{};
    std::string book{};
    std::string inText = "Ae,Y";
    std::string etAl = "et. al.";
};

inline StyleRecord MakeStyle(const StyleSpec& spec) {
    StyleRecord style;
    StoreField(style.StyleName, spec.name);
    style.FirstAuthorForm.Set(static_cast<std::int16_t>(spec.first));
    style.MiddleAuthorForm.Set(static_cast<std::int16_t>(spec.middle));
    style.LastAuthorForm.Set(static_cast<std::int16_t>(spec.last));
    style.EtAlAfter.Set(3);
    style.EtAlIfMoreThan.Set(3);
    StoreField(style.EtAlText, spec.etAl);
    style.JournalForm.Set(static_cast<std::int16_t>(spec.journal));
    style.YearForm.Set(static_cast<std::int16_t>(spec.year));
    style.PagesForm.Set(static_cast<std::int16_t>(spec.pages));
    StoreField(style.Descriptor, spec.descriptor);
    StoreField(style.BookDescriptor, spec.book);
    StoreField(style.InTextStyle, spec.inText);
    return style;
}

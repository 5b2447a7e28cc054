/*
 * A fixture for window tests that involve citation styles, plus a builder for the records they
 * use. A test builds records with Style, puts them on disk with WriteStyles, starts the window,
 * then reads the outcome from the combo box or back from disk with ReadStyles. Both file helpers
 * use a relative name, so they depend on the working directory that the constructor sets and the
 * destructor restores.
 */
#pragma once

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "RecordWindowTest.h"
#include "platform/Control.h"
#include "store/ReferenceRecord.h"
#include "styles/StyleRecord.h"

// The numbers of a test style; the signs as stored.
struct Forms {
    // Tests fill these by position, so the order matters: Forms{1, 2} sets first and middle and
    // leaves the other four at their defaults.
    std::int16_t first = 1, middle = 1, last = 1, journal = 2, year = 2, pages = 2;
};

// Name, descriptor and in-text style are cut to one byte less than their field, so a long argument
// is shortened without an error.
inline StyleRecord MakeStyle(const std::string& name, const std::string& descriptor = "A. T",
                             Forms forms = Forms(), const std::string& inText = "Ae,Y") {
    StyleRecord style;
    std::strncpy(style.StyleName, name.c_str(), sizeof style.StyleName - 1);
    style.FirstAuthorForm.Set(forms.first);
    style.MiddleAuthorForm.Set(forms.middle);
    style.LastAuthorForm.Set(forms.last);
    style.EtAlAfter.Set(3);
    style.EtAlIfMoreThan.Set(3);
    std::strcpy(style.EtAlText, "et. al.");
    style.JournalForm.Set(forms.journal);
    style.YearForm.Set(forms.year);
    style.PagesForm.Set(forms.pages);
    std::strncpy(style.Descriptor, descriptor.c_str(), sizeof style.Descriptor - 1);
    std::strncpy(style.InTextStyle, inText.c_str(), sizeof style.InTextStyle - 1);
    return style;
}

// The main window working in a scratch directory of its own, so that the style file "revirir.st1"
// of one test is not the next test's. Style files are written and read as bytes here, not
// through StyleFile.
class StyleWindowTest : public RecordWindowTest {
protected:
    StyleWindowTest() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(directory.Path());
    }
    // Runs before the base class is torn down, so the process has already left the scratch
    // directory when the base part goes.
    ~StyleWindowTest() override { std::filesystem::current_path(previous); }

    static StyleRecord Style(const std::string& name, const std::string& descriptor = "A. T",
                             Forms forms = Forms(), const std::string& inText = "Ae,Y") {
        return MakeStyle(name, descriptor, forms, inText);
    }

    // Writes the records back to back with no header, so the file is exactly the count times
    // sizeof(StyleRecord) long.
    static void WriteStyles(const std::vector<StyleRecord>& styles) {
        std::string bytes;
        for (const StyleRecord& style : styles) {
            bytes.append(reinterpret_cast<const char*>(&style), sizeof style);
        }
        WriteBytes("revirir.st1", bytes);
    }

    // The division rounds down: a trailing partial record is dropped, so two and a half records
    // read as two.
    static std::vector<StyleRecord> ReadStyles() {
        const std::string bytes = ReadBytes("revirir.st1");
        std::vector<StyleRecord> styles(bytes.size() / sizeof(StyleRecord));
        std::memcpy(styles.data(), bytes.data(), styles.size() * sizeof(StyleRecord));
        return styles;
    }

    platform::ComboBox& Box() { return Main().ItemAs<platform::ComboBox>(166); }

    // The box's entries as "text=value".
    std::vector<std::string> Entries() {
        std::vector<std::string> entries;
        for (int i = 0; i < Box().Count(); ++i) {
            entries.push_back(Box().ItemText(i) + "=" + std::to_string(Box().ItemData(i)));
        }
        return entries;
    }

    // A negative index means that nothing is selected and gives an empty string.
    std::string Selected() {
        return Box().CurrentSelection() < 0 ? "" : Box().ItemText(Box().CurrentSelection());
    }

    void ChooseInBox(const std::string& text) { Box().UserSelect(Box().FindStringExact(text)); }

    // Replaces an edit's text as a user does: everything selected, then typed over.
    static void TypeOver(platform::Dialog& dialog, int id, const std::string& text) {
        auto& edit = dialog.ItemAs<platform::Edit>(id);
        edit.SetFocus();
        edit.SetSelection(0, -1);
        edit.Type(text);
    }
    // This overload would hide the inherited Click, which takes only an id; the using-declaration
    // below keeps both callable.
    static void Click(platform::Dialog& dialog, int id) { dialog.ItemAs<platform::Button>(id).Click(); }
    static bool Checked(platform::Dialog& dialog, int id) {
        return dialog.ItemAs<platform::Button>(id).IsChecked();
    }
    using RecordWindowTest::Click;

private:
    std::filesystem::path previous;
};

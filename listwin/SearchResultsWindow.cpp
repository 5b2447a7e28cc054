/*
 * Keeps a results list in step with the records it points at, in one of two forms: sorted search
 * hits, or groups of duplicates in the order given. AddHits or AddGroups fills the list after the
 * window is opened, since SetUpList empties it. In the grouped form lineGroups runs parallel to
 * the lines and holds each one's group, so a line and its entry come and go together. Session
 * changes then rewrite, renumber or remove lines, or close the window.
 */
#include "listwin/SearchResultsWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Control.h"
#include "session/Session.h"

namespace {

// Lines between two calls of a fill's progress: often enough for a pop-up, seldom enough to cost nothing.
constexpr std::int32_t ProgressLines = 1000;

} // namespace

SearchResultsWindow::SearchResultsWindow(platform::Window* owner, Session& session, SessionHost& host,
                                         std::string queryText)
    : ListViewWindow(owner, session, host, false), queryText(std::move(queryText)) {}

void SearchResultsWindow::SetUpList() {
    List().SetHorizontalExtent(HorizontalExtent);
    List().ResetContent();
    HitCount = 0;
    listsGroups = false;
    lineGroups.clear();
}

void SearchResultsWindow::AddHit(std::int32_t index) {
    const ReferenceRecord record = session.Store().file.RecordAt(index);
    const int line = List().AddString(ListLine(record));
    List().SetItemData(line, static_cast<std::uint32_t>(index));
    ++HitCount;
    SetCaption(SearchResultsCaption(queryText, HitCount));
}

void SearchResultsWindow::AddHits(std::vector<ListItem> hits) {
    if (hits.empty()) {
        return;
    }
    if (List().Count() > 0) {
        for (const ListItem& hit : hits) {
            AddHit(static_cast<std::int32_t>(hit.value));
        }
        return;
    }
    SortListItems(hits);
    std::vector<std::pair<std::string, std::uint32_t>> lines;
    lines.reserve(hits.size());
    for (ListItem& hit : hits) {
        lines.emplace_back(std::move(hit.text), hit.value);
    }
    List().SetItems(lines);
    HitCount = static_cast<std::int16_t>(lines.size());
    SetCaption(SearchResultsCaption(queryText, HitCount));
}

void SearchResultsWindow::AddGroups(const std::vector<std::vector<ListItem>>& groups,
                                    const std::function<void(std::int32_t)>& progress) {
    // Inserting at a place, unlike adding, leaves the sorted list's order aside.
    listsGroups = true;
    std::int32_t listed = 0;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (const ListItem& item : groups[group]) {
            // Position -1 appends, so line numbers and lineGroups indexes grow together from an
            // empty list: groups of two and three lines give lineGroups 0, 0, 1, 1, 1.
            const int line = List().InsertString(
                -1, DuplicateLinePrefix(static_cast<std::int32_t>(group), item.value) + item.text);
            List().SetItemData(line, item.value);
            lineGroups.push_back(static_cast<std::int32_t>(group));
            if (++listed % ProgressLines == 0 && progress) {
                progress(listed);
            }
        }
    }
    HitCount = static_cast<std::int16_t>(std::min<std::int32_t>(listed, 32767));
    ShowGroupsCaption();
}

void SearchResultsWindow::SessionChanged(const SessionChange& change) {
    if (!IsCreated()) {
        return;
    }
    switch (change.kind) {
    case SessionChange::Kind::RecordAdded:
    case SessionChange::Kind::RecordReplaced:
        // The base class rewrites the lines of that record and adds none for a new one, as this is
        // not FolianView.
        ListViewWindow::SessionChanged(change);
        break;
    case SessionChange::Kind::RecordDeleted:
        RecordDeleted(change.index);
        break;
    // The lines lead to records of a file that is gone.
    case SessionChange::Kind::FileReplaced:
    case SessionChange::Kind::FileOpened:
    case SessionChange::Kind::FileClosed:
        SendMessage(platform::WM_CLOSE);
        break;
    case SessionChange::Kind::RecordsAppended:
    case SessionChange::Kind::ProjectChanged:
        break;
    }
}

// Records after the deleted one move down a number: with 5 deleted, the line for 5 goes, 8 becomes
// 7 and 3 stays. The loop runs from the bottom so that a removed line does not shift those still
// to be visited.
void SearchResultsWindow::RecordDeleted(std::int32_t index) {
    const auto deleted = static_cast<std::uint32_t>(index);
    for (int line = List().Count() - 1; line >= 0; --line) {
        const std::uint32_t value = List().ItemData(line);
        if (value == deleted) {
            List().DeleteString(line);
            if (listsGroups) {
                lineGroups.erase(lineGroups.begin() + line);
            }
            --HitCount;
        } else if (value > deleted) {
            List().SetItemData(line, value - 1);
            if (listsGroups) {
                // The number the line shows follows its reference down one.
                const std::string text = List().ItemText(line);
                // Measured with the old number, as the prefix may change length with the number;
                // what follows it is the reference's own text.
                const std::size_t prefix = DuplicateLinePrefix(lineGroups[line], value).size();
                const bool selected = List().IsSelected(line);
                List().DeleteString(line);
                // List text cannot be changed in place, so the line is replaced, and its number
                // and selection are set again.
                List().InsertString(line,
                                    DuplicateLinePrefix(lineGroups[line], value - 1) + text.substr(prefix));
                List().SetItemData(line, value - 1);
                List().SetSelected(line, selected);
            }
        }
    }
    if (listsGroups) {
        ShowGroupsCaption();
    } else {
        SetCaption(SearchResultsCaption(queryText, HitCount));
    }
}

std::string SearchResultsWindow::LineText(int line, std::uint32_t index,
                                          const ReferenceRecord& record) const {
    const std::string text = ListLine(record);
    // A place without a group entry gets the plain text. RecordSaved asks after deleting the old
    // line, but lineGroups is not touched there, so the entry still names the right group.
    if (!listsGroups || line < 0 || static_cast<std::size_t>(line) >= lineGroups.size()) {
        return text;
    }
    return DuplicateLinePrefix(lineGroups[line], index) + text;
}

void SearchResultsWindow::ShowGroupsCaption() {
    // Groups that still have a line: a group loses its lines as the user deletes them.
    std::int32_t groups = 0;
    for (std::size_t line = 0; line < lineGroups.size(); ++line) {
        // Lines of a group stand together, so each change of value starts a group: 0, 0, 2 counts
        // as two, group 1 having lost its lines.
        if (line == 0 || lineGroups[line] != lineGroups[line - 1]) {
            ++groups;
        }
    }
    SetCaption("Duplicates  Groups: " + std::to_string(groups) + "  Items: " + std::to_string(HitCount));
}

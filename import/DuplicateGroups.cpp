/*
 * Finds repeated references by giving each record up to two text keys, one from its title and one
 * from its journal, volume and pages, both led by first surname and year. A hash map remembers who
 * had a key first, and a union-find over the record indexes merges the records that share one.
 * Matches therefore chain: if A and B share a title and B and C share pages, all three form one
 * group. A second pass collects the groups once all merging is done.
 */
#include "import/DuplicateGroups.h"

#include "import/ExchangeFields.h"
#include "store/PersonNames.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Letters and digits only, lower-cased (Windows-1252's accented capitals too).
std::string Folded(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
            out += static_cast<char>(byte + 0x20);
        else if (byte >= 0xDF && byte != 0xF7)
            out += c;
        else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
            out += static_cast<char>(byte + 0x10);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E || byte == 0x83)
            out += c;
    }
    return out;
}

// The name ends at the first comma, and the marker goes first so that it is not taken for part of
// the name.
std::string FirstSurname(const ReferenceRecord& record) {
    std::string_view authors = FieldText(record.Authors);
    if (!authors.empty() && authors.front() == FullNameMarker)
        authors.remove_prefix(1);
    std::string_view first = authors.substr(0, authors.find(','));
    while (!first.empty() && first.front() == ' ')
        first.remove_prefix(1);
    while (!first.empty() && first.back() == ' ')
        first.remove_suffix(1);
    return Folded(Surname(first));
}

// A root is its own parent, and every other parent is a smaller index.
class Groups {
public:
    explicit Groups(std::size_t size) : parent(size) { std::iota(parent.begin(), parent.end(), 0); }
    std::int32_t Root(std::int32_t i) {
        // Each step hangs i on its grandparent, which shortens later walks: with 5 under 3 under
        // 1, Root(5) puts 5 directly under 1.
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    }
    void Join(std::int32_t a, std::int32_t b) {
        a = Root(a);
        b = Root(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b); // the root is the group's first record
    }

private:
    std::vector<std::int32_t> parent;
};

} // namespace

std::vector<std::vector<std::int32_t>> DuplicateGroups(std::span<const ReferenceRecord> records) {
    Groups groups(records.size());
    // Each key names the first record that had it; a later record with the key joins its group.
    std::unordered_map<std::string, std::int32_t> seen;
    // A record adds at most two keys, so the map need not rehash.
    seen.reserve(records.size() * 2);
    // The map entry keeps the first index even after that record has joined another group, since
    // Join looks up the roots itself.
    const auto meet = [&](std::string key, std::int32_t index) {
        const auto [found, added] = seen.emplace(std::move(key), index);
        if (!added)
            groups.Join(found->second, index);
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReferenceRecord& record = records[i];
        const auto index = static_cast<std::int32_t>(i);
        const std::string surname = FirstSurname(record);
        const std::string year = Folded(FieldText(record.Year));
        // One of the two is enough to go on; with neither, a title alone would join unrelated
        // records.
        if (surname.empty() && year.empty())
            continue;
        // '\x01' cannot occur in a folded text, so the parts of a key never run into one another.
        const std::string who = surname + '\x01' + year + '\x01';
        // The "t" and "p" keep title keys and page keys from ever matching each other.
        if (const std::string title = Folded(FieldText(record.Title)); !title.empty())
            meet(who + "t" + title, index);
        const PageRange pages = ExchangePages(FieldText(record.Pages));
        const std::string volume = Folded(FieldText(record.Volume));
        const std::string journal = Folded(FieldText(record.Source));
        if (!pages.first.empty() && !volume.empty() && !journal.empty())
            meet(who + "p" + journal + '\x01' + volume + '\x01' + Folded(pages.first) + '\x01' +
                     Folded(pages.last),
                 index);
    }
    std::unordered_map<std::int32_t, std::size_t> groupAt;
    std::vector<std::vector<std::int32_t>> out;
    // Indexes rise and a root is its group's smallest, so a group is opened by its root.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::int32_t root = groups.Root(static_cast<std::int32_t>(i));
        const auto [found, added] = groupAt.emplace(root, out.size());
        if (added)
            out.emplace_back();
        out[found->second].push_back(static_cast<std::int32_t>(i));
    }
    std::erase_if(out, [](const std::vector<std::int32_t>& group) { return group.size() < 2; });
    return out;
}

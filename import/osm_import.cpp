// SPDX-License-Identifier: MIT
#include "import/osm_import.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/all.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/area.hpp>
#include <osmium/visitor.hpp>

namespace gridmint::import {

namespace {

using LocationIndex = osmium::index::map::Map<osmium::unsigned_object_id_type, osmium::Location>;
using LocationHandler = osmium::handler::NodeLocationsForWays<LocationIndex, LocationIndex>;
using AreaManager = osmium::area::MultipolygonManager<osmium::area::Assembler>;

constexpr size_t kReasons = static_cast<size_t>(LeftOutReason::kCount);

// Keys of the areas awaited from the assembler: ways even, relations odd,
// as libosmium numbers areas.
int64_t AreaKey(bool fromWay, int64_t id) {
    // Way 7 gives 14 and relation 7 gives 15, so the two share one map without clashing. Negative
    // ids work as well: relation -3 gives -5, and Unfinished turns (-5 - 1) / 2 back into -3.
    return fromWay ? id * 2 : id * 2 + 1;
}

// Sorts the OSM objects into points, lines and polygons. FirstRelation is called during the first
// reading, node and way during the second, and area whenever the assembler hands over finished
// areas. awaited_ links them: FirstRelation and way enter what should become an area, area takes
// it out, and Unfinished reports the rest. Settings, style, writer and counts are held by
// reference and must outlive it.
class Importer : public osmium::handler::Handler {
public:
    Importer(const ImportSettings& settings, PolishWriter& writer, ImportCounts& counts)
        : settings_(settings), style_(*settings.style), writer_(writer), counts_(counts) {}

    // The count is kept even when no callback is set.
    void LeaveOut(const char* kind, int64_t id, LeftOutReason reason) {
        ++counts_.leftOut[static_cast<size_t>(reason)];
        if (settings_.onLeftOut) {
            settings_.onLeftOut({kind, id, reason});
        }
    }

    // The first reading: which multipolygons are wanted.
    void FirstRelation(const osmium::Relation& relation) {
        ++counts_.relations;
        if (relation.tags().empty()) {
            LeaveOut("relation", relation.id(), LeftOutReason::kUntagged);
            return;
        }
        // The default "" keeps strcmp from getting a null pointer when the relation has no type
        // tag.
        const char* type = relation.tags().get_value_by_key("type", "");
        const StyleRule* rule = nullptr;
        // Relations of another type, such as a route, keep a null rule and are left out as not in
        // the style.
        if (std::strcmp(type, "multipolygon") == 0 || std::strcmp(type, "boundary") == 0) {
            rule = style_.Match(ObjectKind::kPolygon, Tags(relation.tags()));
        }
        if (rule == nullptr) {
            LeaveOut("relation", relation.id(), LeftOutReason::kNotInStyle);
            return;
        }
        // Rings are built from member ways, so a relation without one is reported now and not
        // entered in awaited_, which would have it reported again by Unfinished.
        const bool hasWay = std::any_of(relation.members().begin(), relation.members().end(),
                                        [](const osmium::RelationMember& m) { return m.type() == osmium::item_type::way; });
        if (!hasWay) {
            LeaveOut("relation", relation.id(), LeftOutReason::kBrokenArea);
            return;
        }
        // The type is settled here and kept until the assembled area arrives, so area() needs no
        // second match.
        awaited_.emplace(AreaKey(false, relation.id()), rule->type);
    }

    void node(const osmium::Node& node) {
        // The locations of a way's nodes are looked up as the way is read.
        if (counts_.ways > 0) {
            throw Exception("Cannot read OSM file " + settings_.input,
                            "node " + std::to_string(node.id()) +
                                " comes after the ways; an extract holds its nodes first (osmium sort puts them in order)");
        }
        ++counts_.nodes;
        // Untagged nodes have a counter of their own and do not go through LeaveOut, so they raise
        // no callback and are not in LeftOutTotal.
        if (node.tags().empty()) {
            ++counts_.untaggedNodes;
            return;
        }
        const StyleRule* rule = style_.Match(ObjectKind::kPoi, Tags(node.tags()));
        if (rule == nullptr) {
            LeaveOut("node", node.id(), LeftOutReason::kNotInStyle);
            return;
        }
        const osmium::Location location = node.location();
        if (!location.valid()) {
            LeaveOut("node", node.id(), LeftOutReason::kBadLocation);
            return;
        }
        // In libosmium x is the longitude and y the latitude, both whole numbers of 1e-7 degree;
        // the point is given latitude first. Latitude 52.5 is 525000000.
        writer_.Poi(rule->type, Label(node.tags()), {location.y(), location.x()});
        ++counts_.pois;
    }

    // A closed way that meets a polygon rule waits for its area. Otherwise it is written as a line
    // if a polyline rule matches, and left out if none does.
    void way(const osmium::Way& way) {
        ++counts_.ways;
        if (way.tags().empty()) {
            LeaveOut("way", way.id(), LeftOutReason::kUntagged);
            return;
        }
        // This refers to the shared tags_, so both matches must be done before Tags is called
        // again.
        const std::vector<Tag>& tags = Tags(way.tags());
        const StyleRule* area = nullptr;
        // With area=no even a closed way can only become a line.
        if (!way.tags().has_tag("area", "no")) {
            area = style_.Match(ObjectKind::kPolygon, tags);
        }
        // Looked up even when a polygon rule matched, as the fallback for a way that turns out not
        // to be closed.
        const StyleRule* line = style_.Match(ObjectKind::kPolyline, tags);
        if (area == nullptr && line == nullptr) {
            LeaveOut("way", way.id(), LeftOutReason::kNotInStyle);
            return;
        }
        points_.clear();
        for (const osmium::NodeRef& ref : way.nodes()) {
            // The location was filled in by the location handler, which runs ahead of this one on
            // each way.
            const osmium::Location location = ref.location();
            if (!location.valid()) {
                // An undefined location means the index had no such node; a defined but invalid
                // one lies out of range. Either drops the whole way, not just the point.
                LeaveOut("way", way.id(),
                         location.is_defined() ? LeftOutReason::kBadLocation : LeftOutReason::kMissingNode);
                return;
            }
            points_.push_back({location.y(), location.x()});
        }
        // As the area assembler sees a way: at least four nodes, the last
        // where the first is.
        if (area != nullptr && way.nodes().size() > 3 && way.ends_have_same_location()) {
            // Nothing is written or counted yet: area() does that when the assembler delivers. The
            // smallest case is a triangle A B C A, with four node references.
            awaited_.emplace(AreaKey(true, way.id()), area->type);
            return;
        }
        // Only a polygon rule matched, but the way is open or too short, as A B A with three nodes
        // is.
        if (line == nullptr) {
            LeaveOut("way", way.id(), LeftOutReason::kNotClosed);
            return;
        }
        if (points_.size() < 2) {
            LeaveOut("way", way.id(), LeftOutReason::kTooFewNodes);
            return;
        }
        writer_.Polyline(line->type, Label(way.tags()), points_);
        ++counts_.polylines;
    }

    // Writes one polygon for each outer ring, together with the inner rings that lie in it. A
    // multipolygon of two outer rings thus adds two to polygons but one to areasFromRelations.
    void area(const osmium::Area& area) {
        const auto awaited = awaited_.find(AreaKey(area.from_way(), area.orig_id()));
        if (awaited == awaited_.end()) {
            return; // an area the style did not ask for (its tags matched a key, not a rule)
        }
        const int type = awaited->second;
        // Erased before the rings are looked at, so that an area without any is reported once
        // below and not again by Unfinished. The type is copied first, as erasing invalidates the
        // iterator.
        awaited_.erase(awaited);
        const std::string_view label = Label(area.tags());
        bool any = false;
        for (const osmium::OuterRing& outer : area.outer_rings()) {
            rings_.clear();
            // The outer ring goes first and its holes follow.
            rings_.push_back(Ring(outer));
            for (const osmium::InnerRing& inner : area.inner_rings(outer)) {
                rings_.push_back(Ring(inner));
            }
            writer_.Polygon(type, label, rings_);
            ++counts_.polygons;
            any = true;
        }
        if (!any) {
            LeaveOut(area.from_way() ? "way" : "relation", area.orig_id(), LeftOutReason::kBrokenArea);
            return;
        }
        // The conditional yields the counter itself, not a copy, so the increment reaches the
        // chosen field.
        ++(area.from_way() ? counts_.areasFromWays : counts_.areasFromRelations);
    }

    // The areas that never came: relations missing members, and rings the
    // assembler could not build.
    void Unfinished(AreaManager& manager) {
        // The manager knows which relations lack members. Their keys are collected to tell that
        // cause from rings that failed to assemble.
        std::vector<int64_t> incomplete;
        manager.for_each_incomplete_relation([&](const osmium::relations::RelationHandle& handle) {
            incomplete.push_back(AreaKey(false, handle->id()));
        });
        // binary_search below needs this order.
        std::sort(incomplete.begin(), incomplete.end());
        std::vector<int64_t> keys;
        for (const auto& [key, type] : awaited_) {
            keys.push_back(key);
        }
        // An unordered_map has no fixed order; sorting makes the reports come in the same order
        // for the same input.
        std::sort(keys.begin(), keys.end());
        for (int64_t key : keys) {
            // Key 14 is way 7 and key 15 relation 7. The test is for zero because a negative odd
            // key leaves -1, not 1.
            const bool fromWay = key % 2 == 0;
            const bool missing = !fromWay && std::binary_search(incomplete.begin(), incomplete.end(), key);
            LeaveOut(fromWay ? "way" : "relation", fromWay ? key / 2 : (key - 1) / 2,
                     missing ? LeftOutReason::kMissingMembers : LeftOutReason::kBrokenArea);
        }
        awaited_.clear();
    }

private:
    // Refills one shared list, so the result holds until the next call. The views point into the
    // object's own buffer and must not be kept beyond it.
    const std::vector<Tag>& Tags(const osmium::TagList& list) {
        tags_.clear();
        for (const osmium::Tag& tag : list) {
            tags_.push_back({tag.key(), tag.value()});
        }
        return tags_;
    }

    // Falls back to name when the chosen tag is absent, then to an empty label. A chosen tag that
    // is present but empty is used as it is.
    std::string_view Label(const osmium::TagList& tags) const {
        const char* label = tags.get_value_by_key(settings_.labelTag.c_str());
        if (label == nullptr) {
            label = tags.get_value_by_key("name", "");
        }
        return label;
    }

    // A template because outer and inner rings are different types in libosmium. The points are
    // copied as they come, the closing one included.
    template <typename TRing>
    static std::vector<FixedPoint> Ring(const TRing& ring) {
        std::vector<FixedPoint> points;
        points.reserve(ring.size());
        for (const osmium::NodeRef& ref : ring) {
            points.push_back({ref.location().y(), ref.location().x()});
        }
        return points;
    }

    const ImportSettings& settings_;
    const Style& style_;
    PolishWriter& writer_;
    ImportCounts& counts_;
    // tags_, points_ and rings_ are working space, refilled for each object to spare allocations;
    // nothing in them carries over.
    std::vector<Tag> tags_;
    std::vector<FixedPoint> points_;
    std::vector<std::vector<FixedPoint>> rings_;
    // Closed ways and multipolygons handed to the assembler, with their type,
    // until their area arrives.
    std::unordered_map<int64_t, int> awaited_;
};

// A named index is taken as given. For "auto" the input's size decides, and a size that cannot be
// read counts as small.
std::string ChooseIndex(const ImportSettings& settings) {
    if (settings.index != "auto") {
        return settings.index;
    }
    std::error_code error;
    const auto bytes = std::filesystem::file_size(settings.input, error);
    return !error && static_cast<int64_t>(bytes) >= kFileIndexFromBytes ? "sparse_file_array" : "flex_mem";
}

// The relations are read first because the area manager must know the wanted member ways before
// those ways pass by in the second reading.
ImportCounts ImportChecked(const ImportSettings& settings) {
    // Read twice: a pipe would hold nothing the second time, and wait for
    // a writer that never comes.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(settings.input, statusError);
    // A path that does not exist is let through here; the failure then comes from opening it.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw Exception("Cannot read OSM file " + settings.input,
                        std::filesystem::is_directory(status) ? "it is a folder"
                                                              : "it is not a regular file (the extract is read twice)");
    }
    ImportCounts counts;
    const osmium::io::File file(settings.input);
    PolishWriter writer(settings.output, settings.codePage, settings.mapName,
                        std::filesystem::path(settings.input).filename().string());
    Importer importer(settings, writer, counts);

    osmium::area::Assembler::config_type assembly;
    // A failed assembly then delivers no area at all, so its entry stays in awaited_ for
    // Unfinished to report.
    assembly.create_empty_areas = false;
    // Matches nothing by default; the loop admits the keys polygon rules start from, with any
    // value. This is wider than the rules, so area() still drops what is not awaited.
    osmium::TagsFilter areaKeys{false};
    for (const std::string& key : settings.style->PolygonKeys()) {
        areaKeys.add_rule(true, osmium::TagMatcher{key});
    }
    AreaManager areas{assembly, areaKeys};

    {
        osmium::io::Reader reader(file, osmium::osm_entity_bits::relation, osmium::io::read_meta::no);
        // An invalid buffer, which tests as false, marks the end of the file.
        while (osmium::memory::Buffer buffer = reader.read()) {
            if (settings.onProgress) {
                settings.onProgress(1, static_cast<int64_t>(reader.offset()));
            }
            for (const osmium::Relation& relation : buffer.select<osmium::Relation>()) {
                // Both see each relation: the importer records its type or the reason it is left
                // out, the manager notes its members.
                importer.FirstRelation(relation);
                areas.relation(relation);
            }
        }
        // Closing explicitly lets a late read error surface as an exception, which a destructor
        // would swallow.
        reader.close();
    }
    // libosmium requires this between the last relation and the first member lookup.
    areas.prepare_for_lookup();

    counts.index = ChooseIndex(settings);
    const auto& factory = osmium::index::MapFactory<osmium::unsigned_object_id_type, osmium::Location>::instance();
    // The location handler below keeps references to both indexes, so they are declared before it
    // and outlive it.
    std::unique_ptr<LocationIndex> index = factory.create_map(counts.index);
    // Negative ids (objects not yet uploaded, as editors save them) are few
    // and kept apart, in memory.
    std::unique_ptr<LocationIndex> negativeIndex = factory.create_map("flex_mem");
    LocationHandler locations(*index, *negativeIndex);
    locations.ignore_errors(); // a missing node is the importer's to count
    // The callback receives buffers of finished areas, and apply passes each one to importer.area.
    auto& secondReading = areas.handler([&importer](osmium::memory::Buffer&& built) {
        osmium::apply(built, importer);
    });
    // Declared outside the block because the last progress call comes after the reader is gone.
    int64_t bytesRead = 0;
    {
        osmium::io::Reader reader(file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way,
                                  osmium::io::read_meta::no);
        while (osmium::memory::Buffer buffer = reader.read()) {
            bytesRead = static_cast<int64_t>(reader.offset());
            if (settings.onProgress) {
                settings.onProgress(2, bytesRead);
            }
            // For each object the handlers run in this order. The locations must be set before the
            // importer reads a way's points, and the importer must enter a closed way in awaited_
            // before the area handler can deliver its area.
            osmium::apply(buffer, locations, importer, secondReading);
        }
        reader.close();
    }
    // Delivers the areas still buffered. It has to come before Unfinished, which would otherwise
    // report them as broken.
    secondReading.flush();
    importer.Unfinished(areas);
    // The last buffer's areas (a multipolygon of many rings can take the
    // assembler a while) come after the last call: once more, so that a
    // caller that stops there does so before the map is committed.
    if (settings.onProgress) {
        settings.onProgress(2, bytesRead);
    }

    // Checked ahead of Finish, so an input without any object ends in an error and not in an empty
    // map.
    if (counts.nodes == 0 && counts.ways == 0 && counts.relations == 0) {
        throw Exception("Cannot read OSM file " + settings.input, "it holds no OSM data");
    }
    // Reached only when both readings went through; an exception on the way skips it. The writer's
    // totals are read afterwards.
    writer.Finish();
    counts.labels = writer.labelChanges();
    counts.bytes = writer.bytesWritten();
    return counts;
}

} // namespace

// The null pointer at the end stops the loop in KnownIndex and must stay last.
const char* const kIndexNames[] = {"auto", "flex_mem", "sparse_mem_array", "dense_mmap_array",
                                   "sparse_file_array", "dense_file_array", nullptr};

// Compares the exact text, case included.
bool KnownIndex(const std::string& name) {
    for (const char* const* known = kIndexNames; *known != nullptr; ++known) {
        if (name == *known) {
            return true;
        }
    }
    return false;
}

// kCount is a size and not a reason, so it gives the empty text.
const char* ReasonText(LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::kUntagged: return "untagged";
    case LeftOutReason::kNotInStyle: return "not in the style";
    case LeftOutReason::kMissingNode: return "a node missing from the extract";
    case LeftOutReason::kBadLocation: return "a location beyond latitude 90 or longitude 180";
    case LeftOutReason::kTooFewNodes: return "fewer than two points";
    case LeftOutReason::kNotClosed: return "an area that does not close";
    case LeftOutReason::kMissingMembers: return "a relation with members missing from the extract";
    case LeftOutReason::kBrokenArea: return "an area whose rings could not be built";
    case LeftOutReason::kCount: break;
    }
    return "";
}

// Sums the reasons counted by LeaveOut; untagged nodes are not among them.
int64_t ImportCounts::LeftOutTotal() const {
    int64_t total = 0;
    for (int64_t count : leftOut) {
        total += count;
    }
    return total;
}

// Tries each ending once, in the order listed, so compression has to come before format:
// "town.osm.gz" becomes "town.osm" and then "town", and "town.osm.pbf" also ends as "town".
std::string MapNameOf(const std::string& input) {
    std::string name = std::filesystem::path(input).filename().string();
    for (const char* suffix : {".gz", ".bz2", ".pbf", ".osm", ".o5m", ".opl"}) {
        const size_t length = std::strlen(suffix);
        // The name must be longer than the ending, so a file called just ".osm" keeps its name.
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0) {
            name.resize(name.size() - length);
        }
    }
    return name;
}

// Gives callers one kind of error for unreadable input: the program's own exceptions and lack of
// memory pass unchanged, and other standard exceptions are wrapped with the input's name.
ImportCounts ImportOsm(const ImportSettings& settings) {
    try {
        return ImportChecked(settings);
    } catch (const Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        // libosmium's own: a file that is not OSM data, a truncated or
        // damaged one, an unknown format.
        throw Exception("Cannot read OSM file " + settings.input, failure.what());
    }
}

} // namespace gridmint::import

// SPDX-License-Identifier: MIT
// Writes a large OSM extract for the import's benchmark: COPIES copies of a
// real extract side by side on a grid, each shifted by the extract's own
// extent, with fresh ids (every copy numbered after the one before, nodes,
// ways and relations each in order, as an extract is), through libosmium's
// writer. The data is the source's, repeated: keep its licence note with it.
//
//   make_osm_extract SOURCE.osm.pbf OUTPUT.osm.pbf COPIES
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <osmium/io/any_input.hpp>
#include <osmium/io/any_output.hpp>
#include <osmium/memory/buffer.hpp>
#include <osmium/osm.hpp>

namespace {

// The rank of `id` among `ids` (sorted), counted from 1; 0 when absent.
int64_t Rank(const std::vector<int64_t>& ids, int64_t id) {
    const auto found = std::lower_bound(ids.begin(), ids.end(), id);
    return found != ids.end() && *found == id ? (found - ids.begin()) + 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[3]) < 1) {
        std::fprintf(stderr, "Usage: make_osm_extract SOURCE.osm.pbf OUTPUT.osm.pbf COPIES\n");
        return 2;
    }
    const int copies = std::atoi(argv[3]);
    try {
        osmium::io::Reader reader{argv[1]};
        osmium::memory::Buffer source{1 << 20, osmium::memory::Buffer::auto_grow::yes};
        while (osmium::memory::Buffer buffer = reader.read()) {
            for (const osmium::OSMObject& object : buffer.select<osmium::OSMObject>()) {
                source.add_item(object);
                source.commit();
            }
        }
        reader.close();

        std::vector<int64_t> ids[3];
        osmium::Box extent;
        for (const osmium::OSMObject& object : source.select<osmium::OSMObject>()) {
            ids[static_cast<int>(object.type()) - 1].push_back(object.id());
            if (object.type() == osmium::item_type::node) {
                extent.extend(static_cast<const osmium::Node&>(object).location());
            }
        }
        for (auto& list : ids) {
            std::sort(list.begin(), list.end());
        }
        const int columns = static_cast<int>(std::ceil(std::sqrt(copies)));
        const int32_t width = extent.top_right().x() - extent.bottom_left().x() + 1000;
        const int32_t height = extent.top_right().y() - extent.bottom_left().y() + 1000;

        osmium::io::Header header;
        header.set("generator", "gridmint make_osm_extract");
        osmium::io::Writer writer{osmium::io::File{argv[2]}, header, osmium::io::overwrite::allow};
        for (const osmium::item_type type : {osmium::item_type::node, osmium::item_type::way, osmium::item_type::relation}) {
            for (int copy = 0; copy < copies; ++copy) {
                const int32_t dx = (copy % columns) * width;
                const int32_t dy = -(copy / columns) * height;
                osmium::memory::Buffer out{1 << 20, osmium::memory::Buffer::auto_grow::yes};
                for (const osmium::OSMObject& original : source.select<osmium::OSMObject>()) {
                    if (original.type() != type) {
                        continue;
                    }
                    auto fresh = [&](osmium::item_type of, int64_t id) {
                        const auto& list = ids[static_cast<int>(of) - 1];
                        const int64_t rank = Rank(list, id);
                        // A member the extract lacks stays missing, far above every copy.
                        return rank == 0 ? id + (int64_t{1} << 40) : copy * static_cast<int64_t>(list.size()) + rank;
                    };
                    osmium::OSMObject& object = out.add_item(original);
                    out.commit();
                    object.set_id(fresh(type, original.id()));
                    if (type == osmium::item_type::node) {
                        auto& node = static_cast<osmium::Node&>(object);
                        const osmium::Location at = node.location();
                        node.set_location(osmium::Location{at.x() + dx, at.y() + dy});
                    } else if (type == osmium::item_type::way) {
                        for (osmium::NodeRef& ref : static_cast<osmium::Way&>(object).nodes()) {
                            ref.set_ref(fresh(osmium::item_type::node, ref.ref()));
                        }
                    } else {
                        for (osmium::RelationMember& member : static_cast<osmium::Relation&>(object).members()) {
                            member.set_ref(fresh(member.type(), member.ref()));
                        }
                    }
                }
                writer(std::move(out));
            }
        }
        writer.close();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_osm_extract: %s\n", failure.what());
        return 1;
    }
    return 0;
}

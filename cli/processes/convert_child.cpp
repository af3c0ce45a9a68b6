// SPDX-License-Identifier: MIT
#include "cli/processes/convert_child.h"

namespace gridmint::cli {

ChildTask ConvertChildTask(const ConvertChild& child) {
    ChildTask task;
    task.arguments = {"convert", "--result-record", "-o", child.output};
    if (child.report) {
        task.arguments.push_back("--report");
    }
    if (child.strict) {
        task.arguments.push_back("--strict");
    }
    if (child.plainSearch) {
        task.arguments.push_back("--plain-search");
    }
    task.arguments.push_back("--");
    task.arguments.push_back(child.map);
    // Only a split's tile gets the whole map's grid, whatever the user's
    // environment holds.
    task.environment.push_back(child.wholeGrid.empty() ? std::string(kWholeGridVariable)
                                                       : std::string(kWholeGridVariable) + "=" + child.wholeGrid);
    task.input = child.input;
    return task;
}

} // namespace gridmint::cli

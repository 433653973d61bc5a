/*
 * Peels trailing fills off one draw list, inserting each at the other's front to keep their order.
 */
#include "engine/render/painter.h"

namespace eng {

void takeFills(std::vector<DrawOp>& ops, std::vector<DrawOp>& into) {
    while (!ops.empty() && ops.back().kind == DrawOp::Kind::Fill) {
        into.insert(into.begin(), std::move(ops.back()));
        ops.pop_back();
    }
}

}  // namespace eng

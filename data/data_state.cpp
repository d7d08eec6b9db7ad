// The data layer's part of the application state.
#include "data/data_state.h"

namespace wc {

DataState::DataState() = default;
DataState::~DataState() = default;

bool DataState::IsInList(const Text& name) const {
    return AttachedDatabaseList.Find(u'\x0002' + name + u'\x0003') >= 0;
}

}  // namespace wc

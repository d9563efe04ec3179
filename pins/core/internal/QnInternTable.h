// TQnInternTable: values that many objects hold alike (the root form name of every pin of a form,
// the data types of every pin of a class), each kept once for the whole process with its number
// of holders, so that a holder pays one pointer. A framework internal, used by TQnSharedName and
// TQnSharedStreamType.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

template <class TKey, class THash = std::hash<TKey>, class TEqual = std::equal_to<TKey>>
class TQnInternTable {
public:
  // A value with its number of holders: a node of the table, which stays where it is while the
  // table changes, so that letting go needs no look-up.
  using TNode = std::pair<const TKey, int32_t>;

  // Lets AOld go (null for none) and answers the node of the value equal to *ANew, made when no
  // holder has it yet, or null when ANew is null. A value goes with its last holder.
  TNode* Exchange(TNode* AOld, TKey* ANew) {
    std::lock_guard Guard(FSection);
    if (AOld && --AOld->second == 0) FHolders.erase(FHolders.find(AOld->first));
    if (!ANew) return nullptr;
    TNode* Node = &*FHolders.try_emplace(std::move(*ANew), 0).first;
    ++Node->second;
    return Node;
  }

private:
  std::mutex FSection;
  std::unordered_map<TKey, int32_t, THash, TEqual> FHolders;
};

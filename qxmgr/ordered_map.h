// A map that iterates in insertion order: the command server keeps its
// clients in it because the order in which processes first connected decides
// which compute clients the process limit admits.
#pragma once

#include <algorithm>
#include <list>
#include <map>
#include <stdexcept>
#include <vector>

template <typename K, typename V>
class OrderedMap {
 public:
  // Iteration walks keys_ and yields (key, value) references from storage_.
  class iterator {
   public:
    using KeyIter = typename std::list<K>::iterator;
    iterator(KeyIter it, std::map<K, V> *storage) : it_(it), storage_(storage) {}
    std::pair<const K, V> &operator*() const { return *storage_->find(*it_); }
    std::pair<const K, V> *operator->() const { return &*storage_->find(*it_); }
    iterator &operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator &other) const { return it_ == other.it_; }
    bool operator!=(const iterator &other) const { return it_ != other.it_; }

   private:
    KeyIter it_;
    std::map<K, V> *storage_;
  };

  iterator begin() { return iterator(keys_.begin(), &storage_); }
  iterator end() { return iterator(keys_.end(), &storage_); }

  // The entry of key, or end().
  iterator find(const K &key) {
    if (storage_.find(key) == storage_.end()) return end();
    return iterator(std::find(keys_.begin(), keys_.end(), key), &storage_);
  }

  // Appends key with value; an existing key keeps its place and its value.
  bool insert(const K &key, const V &value) {
    if (!storage_.emplace(key, value).second) return false;
    keys_.push_back(key);
    return true;
  }

  // Removes key and its place in the order; false when it was absent.
  bool erase(const K &key) {
    if (storage_.erase(key) == 0) return false;
    keys_.remove(key);
    return true;
  }

  V &at(const K &key) { return storage_.at(key); }
  const V &at(const K &key) const { return storage_.at(key); }

  std::vector<K> get_keys() const { return std::vector<K>(keys_.begin(), keys_.end()); }
  size_t size() const { return storage_.size(); }

 private:
  std::list<K> keys_;
  std::map<K, V> storage_;
};

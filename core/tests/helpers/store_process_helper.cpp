// A second process on the same database, for the store tests: opens the store of <folder>,
// makes <count> changes (each written before the next), then waits until what it shows equals
// what is stored and stays so. Prints "converged <revision>" and exits 0, or exits 1.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: store_process_helper <folder> <label> <count>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::string label = argv[2];
  const int count = std::stoi(argv[3]);

  tikra::store::StorageSite site(folder);
  tikra::store::StateStore store(site);
  tikra::store::Tracker tracker(store, store.initializeStorage().state);
  for (int i = 0; i < count; ++i) {
    tracker.change(
        [&](tikra::model::State& state) { state.company.name = label + std::to_string(i); });
    tracker.flushPersistence();
  }
  const auto shownIsStored = [&] {
    return tikra::model::serializeState(tracker.state()) == tikra::testing::storedDocument(folder);
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int stableRounds = 0;
  while (std::chrono::steady_clock::now() < deadline && stableRounds < 40) {
    stableRounds = shownIsStored() ? stableRounds + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (stableRounds < 40) return 1;
  std::cout << "converged " << tikra::testing::storedRow(folder)->revision << std::endl;
  return 0;
}

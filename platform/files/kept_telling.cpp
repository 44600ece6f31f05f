// The telling of the saves cut short: the notices of the start and of a
// file opened cut, each with the decision of which copies go, made once
// from the look that told it (the gate acts on it: kept_gate.cpp).
#include "kept_telling.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "descriptors.h"
#include "identity.h"
#include "kept_chain.h"
#include "kept_gate.h"
#include "told_copies.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace {

// What the notice tells of a file whose records (in the order made) are
// mine, in state: every copy still kept of it, the newest first, and which
// of them holds its last whole content, which the last save's new content.
InterruptedSave notice_of(int folder, const fs::path& folder_path, const std::vector<const Found*>& mine,
                          InterruptedSave::State state, const Chain& chain) {
  const Record& last = mine.back()->record;
  InterruptedSave save;
  save.file = last.file;
  save.state = state;
  // Failed where the program told its failure: its write failed, and the
  // old content could not be put back.
  if (last.step == Step::Emptied || last.step == Step::SavedLaterFailed) save.ending = InterruptedSave::Ending::Failed;
  else if (last.step == Step::PuttingBack) save.ending = InterruptedSave::Ending::FailedThenStopped;
  for (const Found* f : mine) save.records.push_back(f->name);
  if (!chain.whole.empty() && exists_in(folder, chain.whole)) save.whole_copy = folder_path / chain.whole;
  if (keeps_new(last) && exists_in(folder, new_copy_of(last))) save.new_copy = folder_path / new_copy_of(last);
  // Each save's copies, the newest save's first: its old content's, then
  // its new content's.
  for (auto f = mine.rbegin(); f != mine.rend(); ++f) {
    if (exists_in(folder, (*f)->record.copy_name)) save.kept_copies.push_back(folder_path / (*f)->record.copy_name);
    if (keeps_new((*f)->record) && exists_in(folder, new_copy_of((*f)->record)))
      save.kept_copies.push_back(folder_path / new_copy_of((*f)->record));
  }
  save.changed_copies = changed_copies(folder, folder_path, mine, &save.unreadable_copies);
  save.saved_since = last.step == Step::SavedLater || last.step == Step::SavedLaterFailed;
  // The whole content an earlier save kept whose record is gone.
  if (!save.whole_copy.empty() &&
      std::find(save.kept_copies.begin(), save.kept_copies.end(), save.whole_copy) == save.kept_copies.end())
    save.kept_copies.push_back(save.whole_copy);
  return save;
}

}  // namespace

std::vector<InterruptedSave::Going> going_of(int folder, const fs::path& folder_path,
                                             const std::vector<const Found*>& mine, const Look& look,
                                             InterruptedSave::State state) {
  using State = InterruptedSave::State;
  std::vector<InterruptedSave::Going> going;
  const Found& last = *mine.back();
  const auto add = [&](const Found& f, Which which, bool file_holds_it) {
    if (which == Which::New && !keeps_new(f.record)) return;
    const std::string name = which == Which::New ? new_copy_of(f.record) : f.record.copy_name;
    if (!exists_in(folder, name) || (!file_holds_it && told_here(folder, name))) return;
    // A copy changed since it was kept is the user's: never said to go.
    const Fd copy = open_kept(folder, name);
    if (copy && (!has_identity(f.record) ||
                 holds_kept(copy.get(), which == Which::New ? f.record.new_content : f.record.old_content)))
      going.push_back({folder_path / name, file_holds_it});
  };
  switch (state) {
    case State::Whole:
      // Only where the file is still the one written whole, holding what
      // was written.
      if (!written_whole(last.record) || !look.holds_new) break;
      for (const Found* f : last_file_of(folder, mine)) {
        add(*f, Which::Old, false);
        add(*f, Which::New, false);
      }
      break;
    case State::HoldsNew:
      if (look.holds_new_copy) add(last, Which::New, true);
      break;
    case State::Untouched:
    case State::Restored:
      if (look.holds_old_copy) add(last, Which::Old, true);
      break;
    default:
      break;
  }
  return going;
}

}  // namespace pelorn::file_parts

namespace pelorn {
namespace fs = std::filesystem;

std::vector<InterruptedSave> untold_interrupted_saves() {
  using namespace file_parts;
  const KeepErrno keep;
  std::vector<InterruptedSave> untold;
  const Fd folder = open_kept_copies();
  if (!folder) return untold;
  // A save stopped while it kept its copies left the file untouched:
  // nothing to tell, nothing to keep.
  remove_unfinished_records(folder.get());
  const std::vector<Found> all = records_in(folder.get());
  // Each file once, in the order its first untold record was made; also a
  // file the user was told could not be examined, where it can be now.
  std::vector<const Record*> keys;
  for (const Found& f : all)
    if ((!f.told || f.unexamined) &&
        std::none_of(keys.begin(), keys.end(), [&](const Record* key) { return same_file(*key, key_of(all, f)); }))
      keys.push_back(&key_of(all, f));
  std::vector<std::vector<const Found*>> files;
  std::vector<const Record*> last;
  for (const Record* key : keys) {
    files.push_back(records_of(all, *key));
    last.push_back(&files.back().back()->record);
  }
  // Their files examined all at once, none waited on longer than the limit.
  const std::vector<Look> looks = looks_at(last);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Chain chain = chain_of(folder.get(), files[i]);
    const InterruptedSave::State state = state_of(*last[i], looks[i], chain.found_cut);
    InterruptedSave save = notice_of(folder.get(), kept_copies_folder(), files[i], state, chain);
    save.going = going_of(folder.get(), kept_copies_folder(), files[i], looks[i], state);
    save.empty = looks[i].now.size == 0;
    save.torn = state == InterruptedSave::State::Cut && looks[i].torn;
    save.zeros = save.torn && looks[i].zeros;
    const bool untold_before = std::any_of(files[i].begin(), files[i].end(), [](const Found* f) { return !f->told; });
    if (untold_before || save.state != InterruptedSave::State::Unknown) untold.push_back(std::move(save));
  }
  return untold;
}

std::optional<InterruptedSave> interrupted_save_of_cut_file(const fs::path& file) {
  using namespace file_parts;
  using State = InterruptedSave::State;
  const KeepErrno keep;
  const fs::path folder_path = folder_of(file);
  const Fd in(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string name = file.filename().string();
  struct stat st{};
  Record key;
  if (!in || ::fstatat(in.get(), name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Its real path and identity, as a save of it records them.
  const fs::path real = final_target(file);
  if (real.empty()) return std::nullopt;
  const Fd real_in(::open(folder_of(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!real_in || !identity_at(real_in.get(), real.filename().string(), key.identity)) return std::nullopt;
  key.file = real_path_at(real_in.get(), folder_of(real), real.filename().string()).string();
  const Fd folder = open_kept_copies();
  if (!folder) return std::nullopt;
  const std::vector<Found> all = records_in(folder.get());
  const std::vector<const Found*> mine = records_of(all, key);
  if (mine.empty()) return std::nullopt;
  // A save that cut the file, or failed and could not put its old content
  // back; not one that had not touched it, nor one that wrote it whole.
  const Record& last = mine.back()->record;
  if (last.step != Step::Cut && last.step != Step::PuttingBack && last.step != Step::Emptied) return std::nullopt;
  const Chain chain = chain_of(folder.get(), mine);
  State state = State::Emptied;
  bool torn = false, zeros = false;
  if (st.st_size != 0) {
    // Not where the file holds the save's old content or its new one
    // whole, nor where that cannot be known: the record of an earlier form
    // keeps neither, and a file not compared in time may hold either.
    if (!has_identity(last)) return std::nullopt;
    const Look look = looks_at({&last})[0];
    if (!look.reached || !look.compared || !look.now.known() || look.holds_old || look.holds_new) return std::nullopt;
    state = state_of(last, look, chain.found_cut);
    torn = state == State::Cut && look.torn;
    zeros = torn && look.zeros;
  }
  InterruptedSave save = notice_of(folder.get(), kept_copies_folder(), mine, state, chain);
  save.empty = st.st_size == 0;
  save.torn = torn;
  save.zeros = zeros;
  if (save.whole_copy.empty() && save.new_copy.empty()) return std::nullopt;
  // Named to the user as the file is opened: no whole save of this process
  // removes them before he could take what he needs of them.
  remember_told(folder.get(), save.kept_copies);
  return save;
}

}  // namespace pelorn

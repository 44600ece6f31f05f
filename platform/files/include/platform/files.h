// Replacing a file whole.
//
// The new content goes to a temporary file in the target's own folder,
// and only once it is whole does it take the target's place. There are
// two ways to do so:
//
// - By rename, wherever the new file can be given all that the old one
//   has (below) and for every new file: the temporary file is flushed to
//   disk and renamed over the target, then the folder is flushed. The old
//   file is never removed first: after a crash or a power cut at any point
//   the target is the old file or the complete new one, never missing or
//   half written. Other hard links of the old file keep its old content.
// - In place, where the user may write the file but may not give its
//   owner, group or a system attribute to a new one (a file of his of a
//   group he is not in, as `cp -p` or an archive unpacked by the
//   superuser leave it; a colleague's file he may write in a shared
//   folder). The file is locked for the whole write (flock, else a lock
//   of the open file): a save that finds another's lock waits for it, up
//   to 30 s, telling the program's SaveWait, which may stop the wait. Its
//   old content is first kept whole in a folder of the user's own (below);
//   where it cannot be, the save is refused with the file untouched. A
//   file whose blocks are shared with another (a snapshot, a copy by
//   reference) frees nothing as it is cut: where its disk, once the copy
//   is kept, lacks room for the larger of its old and new content (with a
//   margin), it is refused untouched too. Only then is the file cut to
//   nothing, room for the new content reserved (where the file system can),
//   the content written, cut to size and flushed. A failure puts the old
//   content back byte for byte; where even that fails the file is left
//   empty, never with a beginning of it, and the kept copy stays. It keeps
//   all it has but its content: owner, group, permissions, access list,
//   attributes and hard links. A stop signal waits for the write, then
//   says on the standard error what became of the file. A process killed
//   or a power cut leaves a beginning of the new content, never old and
//   new mixed. So is a file the user may write in a folder where he may
//   not make files (as the system lets him write it there): its new
//   content is filled meanwhile in the system's temporary folder (TMPDIR,
//   else /tmp), which then needs the room for it.
//   A save that replaces by rename waits so too for another's write in
//   place of the file.
//
// The kept copies lie in "Conteúdo anterior" of the user's data folder
// (0700, each copy 0600; a link of the user's own to a folder of his is
// followed, and left as he made it), each beside a copy of the new content
// its save writes (its name and ".novo"), with a record that names the
// file by its real path and identity (disk, inode, time of birth; no inode
// where the file system keeps none that lasts, as through FUSE, the file
// then known by its path, whatever number a new mount gives its disk), the
// step its save reached (copying, kept, cut, written, putting the old
// content back, emptied) and the size and digest of the old content, of
// the new one, and of what the file held when it was first seen cut. The
// copies go with their save, unless the save was cut short or could not
// put the old content back; where either cannot be kept (no room, no
// permission), the save is refused with the file untouched. A file is told
// cut only where every byte it holds is, byte for byte, a beginning of the
// new content kept; whatever else it holds is known as none of them.
// untold_interrupted_saves tells the first case at the next start, from
// what the file holds now. A copy goes only where its content is proven
// kept elsewhere: the file, looked at, holds exactly that copy's content
// (then that copy alone goes); or the program saves that same file whole
// again (a save stopped once it had flushed the new content whole, as its
// record says, counts as one), which removes the kept copies of the file
// it writes, but for those the process itself named to the user. A file
// found holding the new content that its record does not say was written
// (its copy put back by the user) loses only that copy. Nothing else
// removes one: not another copy's absence, not a notice told; a notice
// removes only what it said goes, as it was shown. A record stays while
// any copy it names exists, and names only copies of its own name (less
// its suffix). The records of a file are found by its identity, whatever
// path reached it, and taken in the order they were made (each record's
// time of birth, else of its writing), not in the numbers each version
// gave them. A file of another identity at the recorded path (deleted and
// put back, a copy over its place) is examined by what it holds; where
// that is a content its records know, they are its own, and a whole save
// of it settles them. A whole save of a path whose file is provably not
// the recorded one (another time of birth holding no content its records
// know, or no file there) settles nothing: the next start tells once that
// the file under that name was another, and its copies stay until the
// user deletes them. A save by rename through a second name of the file
// (a hard link elsewhere) settles its records only where the file has no
// name left once renamed over, or where a record's path no longer leads
// to it; a save in place through any name writes the file itself.
//
// The temporary file has no name while it is filled (the system's unnamed
// files, in the target's folder), so that a crash leaves nothing; it gets
// one only for the moment before its rename. Where what fills it needs a
// name (replace_file_with_copy: a database engine), or the file system has
// no unnamed files, it is named from the start. That name is short
// whatever the target's: ".partial-" and 6 letters or digits, so a name
// and a path up to the system's limits (255 and 4095 bytes) are saved.
// Before it ever has a name, the file is held for its save (a lock where
// the file system has one: flock, else a lock of the open file, else
// none) and marked as a save's own (the extended attribute
// "user.pelorn.partial", which names the save's process). A save killed
// on the way may leave its named file; the next save into that folder
// removes it, with the database engine's files beside it ("-journal",
// "-wal", "-shm"), only when it carries the mark and no running save holds
// it (asked of the lock, or, without one, of the process the mark names).
// No other file is ever removed: files of the user's of any name, and
// leftovers of versions without the mark, stay. A file system without
// extended attributes (FAT) leaves a named temporary file unmarked: it is
// recorded instead in "Salvamentos em curso" of the user's data folder,
// by its folder, name and identity, and by the folder's path and the time
// of the record, so that it is known again after the disk is mounted anew
// (new numbers for its files, and for its folders new ones or the same
// again); a record goes only with its leftover, or where the folder at its
// path holds no file of its name or one that cannot be it. A stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// removes the named files of running saves at once where
// remove_temporaries_on_stop_signals was called.
//
// A target that is a symbolic link stays one: the file at the end of its
// chain of links is what is replaced, and the temporary file lies beside
// that file, in its folder. A link is followed only where the system's
// rule on shared folders allows it (whether or not the system enforces
// it): in a folder that everyone may write and that has the sticky bit
// (as /tmp), only a link of the process's own user or of the folder's
// owner. The rule holds for every link on the way, those that stand for a
// folder of the path as well as those of the chain at its end; where one
// breaks it the save is refused (EPERM) and nothing is written where the
// link leads, also when it leads nowhere. In such a folder, another
// user's file is written only by its owner or the folder's owner, even by
// the superuser (EPERM), as the system's rule for files there has it.
//
// A file the user may not write is not replaced (EACCES; EROFS on a
// read-only file system); the superuser may write any. The file replaced
// keeps its access exactly: its permissions, its access list (ACL) or the
// absence of one (a list the folder gives new files is not taken), its
// extended attributes, its owner and group, also when the superuser
// replaces another user's file. The set-user and set-group bits are not
// kept. While it is filled, the temporary file that takes an old file's
// access is readable and writable by its owner only. A new file gets what
// any new file gets there (what `touch` gives): created with permissions
// 0666, the system applies the umask or the folder's default access list,
// and the group of a folder that gives its own (set-group bit); nothing
// is changed after.
//
// Every function that fails leaves in errno the reason given by the call
// that failed.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelorn {

// Runs fill with the path of a new, empty temporary file in the target's
// folder (fill writes it; it may truncate it, and may not put another
// file in its place; it should not count on the path's name or folder:
// for an unnamed file it is "/proc/self/fd/N"), then puts it in the
// target's place, by rename or in place as above. Answers false, with the
// target untouched (but for a write in place whose old content could not
// be put back: the file is then left empty, last_save_failure names its
// kept copy), the temporary file removed and errno set, when fill answers
// false (errno is then what fill left) or the file cannot be created,
// given its access, flushed, renamed or written in place (a chain of links
// that does not end, a link that may not be followed, a folder that does
// not exist or cannot be written, no room on the disk, another program's
// write that lasts past the wait or whose wait was stopped: ECANCELED);
// an exception from fill passes
// on after the same clean-up. A target that is a pipe, a device or a
// socket (itself or at the end of its links) is never replaced: false at
// once, fill not run, errno ENODEV; nor a folder (EISDIR), or a file the
// user may not write (EACCES).
bool replace_file(const std::filesystem::path& target,
                  const std::function<bool(const std::filesystem::path& temporary)>& fill);

// replace_file with a copy of source, for the program's own files in the
// user's data folder (the working copy of the database), always by
// rename. The temporary copy has a name from the start, so that a
// database engine can open it. The copy is the user's own, made as a new
// file there: his owner, and the group, permissions (with his reading and
// writing added) and access list that a new file gets; nothing of the
// file it replaces is kept, so a copy restored as another user's, or of a
// group the user is not in, is replaced too. A file the user may not
// write is replaced as well where the folder lets him.
// adjust, when given, runs on the copy before it takes the target's place;
// false from it stops the replacement.
bool replace_file_with_copy(const std::filesystem::path& source, const std::filesystem::path& target,
                            const std::function<bool(const std::filesystem::path& copy)>& adjust = {});

// The file that a replacement of path writes: path itself, or the end of
// its chain of symbolic links (a link's relative target is taken from the
// link's own folder). A link that names nothing gives the name it holds,
// so that writing through it creates that file. Empty, with errno, when
// the chain does not end (a loop, or more links than the system follows:
// ELOOP) or passes a link that may not be followed (EPERM).
std::filesystem::path final_target(const std::filesystem::path& path);

// The folder where replace_file fills the new content of target: the
// folder of the file it writes, or the system's temporary folder where
// that file is written in place for want of the right to make files in
// its own folder (above). What fill writes beside the temporary file of
// its own goes there too.
std::filesystem::path filling_folder(const std::filesystem::path& target);

// The permissions of a new file under the process's umask: 0666 less the
// umask (in a folder without a default access list).
std::filesystem::perms new_file_permissions();

// Removes what saves cut short by a crash left in the folder of target (of
// the file its links lead to): the named temporary files that carry the
// mark of a save and that no running save holds, with the files that the
// database engine keeps beside them ("-journal", "-wal", "-shm"). No
// other file is ever removed: the target, its own engine files and
// whatever the user keeps beside it stay, whatever their names. Every
// replacement does it first. Answers how many files were removed.
int remove_leftover_temporaries(const std::filesystem::path& target);

// The system's folder for temporary files: TMPDIR as given, else /tmp.
// Taken as given, not through the toolkit, which answers an empty path for
// a folder that does not exist (a copy would then be made in /).
std::filesystem::path system_temporary_folder();

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the named temporary
// files of the saves running when they come, then end the process as they
// would have; during a write in place, once that write is done. A signal
// that the process ignores or handles already stays so.
void remove_temporaries_on_stop_signals();

// The user's data folder of the program, where a save in place keeps the
// old content of the file it writes (in its folder "Conteúdo anterior")
// and a save records its named temporary files where the file system
// cannot mark them (in "Salvamentos em curso"). The program sets it at
// its start; else it is the program's folder under XDG_DATA_HOME, or
// ~/.local/share.
void set_user_data_folder(const std::filesystem::path& folder);
std::filesystem::path kept_copies_folder();

// A save in place cut short where no signal could be waited for (the
// process killed, a power cut). What became of its file is told from what
// the file holds now, compared with the contents its record keeps: the old
// one and the new one (each kept whole in a copy), and what the file held
// when it was first seen cut.
struct InterruptedSave {
  enum class State {
    Untouched,    // the file holds its old content whole: the save had not changed it
    Cut,          // the file holds a beginning of the new content (as the cut left it)
    Whole,        // the file holds the new content whole
    Emptied,      // the save failed and could not put the old content back: the file was left empty
    Changed,      // the file holds none of those: another program changed it since
    Unknown,      // the file cannot be examined now: gone, a disk not connected, unreadable, or no answer
                  // within the limit; examined again at each start
    Restored,     // the file holds its old content whole again after the save had cut it
    PuttingBack,  // the save failed and was stopped as it put the old content back: the file holds a beginning of it
    Uncompared,   // the file answers, but could not be compared with the copies within the limit (too large
                  // or too slow a share): told once, and not waited on again at later starts
    HoldsNew,     // the file holds the new content whole, which its save did not record as written (its copy
                  // put back over it, or the save stopped as it ended): only that copy is proven kept elsewhere
    Another,      // the program saved a file of that path whole, and it was provably another (the file of the
                  // save moved, deleted or replaced before): its copies stay until the user deletes them
  };
  std::filesystem::path file;
  State state = State::Cut;
  // How the save ended, as its record tells: the notice says it failed
  // only where the program told the user of a failed write.
  enum class Ending {
    Stopped,            // the program was killed, or the computer stopped, as it saved
    Failed,             // its write failed and its old content could not be put back: the file was left empty
    FailedThenStopped,  // its write failed, and the program was stopped as it put the old content back
  };
  Ending ending = Ending::Stopped;
  // What the look that told the state found besides it: the file empty
  // (0 bytes); or a beginning of the new content and then zeros alone to
  // its end (torn), as a power cut or a system stopped leaves a file
  // whose size reached the disk before the rest of its bytes did; torn
  // with zeros alone (zeros), none of the new bytes having reached it.
  bool empty = false, torn = false, zeros = false;
  // Whatever the state: every copy still kept of the file, of old contents
  // and of new contents, the newest first; whole_copy and new_copy are
  // among them where they are kept. A copy that is neither may hold only a
  // beginning of a content, or an older one.
  std::vector<std::filesystem::path> kept_copies;
  // The copy of the file's last whole content that the program knows of:
  // the old content of this save, or, where this save found the file as an
  // earlier one had cut it, that earlier save's (empty where none is kept).
  std::filesystem::path whole_copy;
  // The copy of the new content that the save was writing, whole (empty
  // where none is kept: a save of an earlier version kept none).
  std::filesystem::path new_copy;
  // Whole: the program saved the file whole after this save was cut short
  // (what is left of its copies stays, named); the file is then not looked
  // at, and not said to be whole now.
  bool saved_since = false;
  // The copies among kept_copies that no longer hold the content the
  // program kept in them (changed since, by the user or another program),
  // and those that could not be read (their content cannot be compared):
  // they are his now, and no save nor notice removes them.
  std::vector<std::filesystem::path> changed_copies, unreadable_copies;
  // The records told of, for interrupted_save_told.
  std::vector<std::string> records;
  // What the notice decided, from the one look at the file that told its
  // state: the copies it says go with it, each for its reason; every other
  // copy it names stays. interrupted_save_told removes these alone, each
  // only where its reason still holds as it is called.
  struct Going {
    std::filesystem::path copy;
    bool file_holds_it = false;  // the file holds exactly its content; else the program wrote the file whole
  };
  std::vector<Going> going;
  bool goes(const std::filesystem::path& copy) const {
    for (const Going& g : going)
      if (g.copy == copy) return true;
    return false;
  }
};

// The saves in place cut short that the user was not told of yet, one for
// each file (known by its identity, whatever path reached it, where its
// disk keeps a time of birth, else by its identity and path; whatever
// stands at its path under another identity, a file made anew under the
// name or another disk mounted there, is examined by what it holds). A save that runs is never one of them. Reading them
// changes nothing: each is answered again until interrupted_save_told is
// called for it.
std::vector<InterruptedSave> untold_interrupted_saves();

// Where a save in place of file did not end (its write failed, or it was
// cut short) and left it holding neither the old content nor the new one
// whole, that save with every copy kept of the file; nothing where none of
// them holds a whole content. A file left empty (0 bytes) is told
// InterruptedSave::State::Emptied; any other, as the start notice would
// tell it (Cut, PuttingBack, Changed). Nothing either where what the file
// holds cannot be compared now. Those copies count as told of in this
// process (interrupted_save_told).
std::optional<InterruptedSave> interrupted_save_of_cut_file(const std::filesystem::path& file);

// The user was told of save: its records are marked told, and the copies
// it says go (save.going) go, each only where its reason still holds: a
// look at the file now may keep a copy the notice said goes, never remove
// one it said stays. Every other copy goes only where the program saves
// that same file whole again (its path: whatever file is there, once the
// user was told of it); a copy told of in this process is not removed by
// a save of this same process. No copy goes that no longer holds what was
// kept in it (changed_copies). Only the records the notice named are
// marked told, but for one whose copy it said goes and a look kept: the
// next start names it again. A record stays while any copy it names
// exists.
void interrupted_save_told(const InterruptedSave& save);

// While a save waits for another program that writes the same file in
// place (its lock), what the program does meanwhile: begins once the wait
// starts; then, between two tries of the lock, goes_on lets the pause
// between them pass (about 50 ms: the program answering its user
// meanwhile) and answers whether to wait on, until the lock is free, the
// wait's limit (30 s) is reached or goes_on answers false (the save is
// then refused, errno ECANCELED, the file untouched); ends once it is over.
class SaveWait {
 public:
  virtual ~SaveWait() = default;
  virtual void begins(const std::filesystem::path& file) = 0;
  virtual bool goes_on(std::chrono::milliseconds pause) = 0;
  virtual void ends() = 0;
};
// For every save of the process; null (the default): a wait without a word.
void set_save_wait(SaveWait* wait);

// Where the last replace_file of this thread that answered false failed,
// when it was not the target's own folder or file.
struct SaveFailure {
  enum class Place {
    Target,            // the file or its folder (errno tells why)
    TemporaryFolder,   // folder: the system's temporary folder (TMPDIR) where the new content was filled
    KeptCopies,        // folder: where the old content was to be kept before it is overwritten
    OldUnreadable,     // the file may be written but not read: its old content cannot be kept
    Busy,              // another program was writing the file in place all along the wait
    Cancelled,         // the user stopped the wait for another program's write (errno ECANCELED)
    SharedBlocks,      // the file shares its blocks with another, and the disk lacks room_needed (ENOSPC)
  };
  Place place = Place::Target;
  std::filesystem::path folder;
  // KeptCopies: the folder in which a missing folder could not be made.
  std::filesystem::path made_in;
  // Where the old content of a file written in place stays, when the write
  // failed and the old content could not be put back: the file was then
  // left empty.
  std::filesystem::path kept_copy;
  // The record of that copy, left for the next start until the user is
  // told (save_failure_told).
  std::filesystem::path kept_record;
  // SharedBlocks: the room the save needs on the file's disk, and the room
  // free there, as they are once the kept copy made meanwhile is gone, and
  // the new content waiting to be written where it lies on that disk
  // (room_waiting, counted in both).
  // KeptCopies, where the room or the quota ran out: the room its two
  // copies need (the old content and the new one, whole, in the disk's
  // blocks, with their record), and the new content waiting to be written
  // where it lies on that same disk (room_waiting, part of room_needed);
  // where the disk was full, the room free there once none of them is
  // left. 0 where not known, or where the figures would not show the
  // refusal.
  unsigned long long room_needed = 0, room_free = 0, room_waiting = 0;
};
const SaveFailure& last_save_failure();

// The user was told of this thread's last failure (its message was shown
// or written whole): where that save left its file empty
// (last_save_failure().kept_copy), the record of its kept copy is marked
// told. Until then the next start tells that file as a save cut short.
void save_failure_told();

}  // namespace pelorn

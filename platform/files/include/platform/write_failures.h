// Why a file could not be written or read, told to the user: the system's
// error number of the call that failed as a short Portuguese text ("não há
// espaço no disco"), to follow the message that names the file.
#pragma once

#include <string>

namespace pelorn {

// A failed write, open or rename of a file being written.
std::string write_failure_text(int error_number);

// What a failure asks of the user before the same work can succeed.
enum class FailureKind {
  Passing,   // may pass by itself (memory, files open, a file in use, an interrupted call, a disk error)
  DiskFull,  // room on the disk, or in the user's quota, is to be freed
  Lasting,   // stays until put right (a permission, an owner, a read-only disk, a name, links)
};
FailureKind failure_kind(int error_number);

// A failed save of a file (replace_file answered false, with
// error_number): the reason (own_reason where the caller has its own, else
// write_failure_text's), told of the place where the save failed when it
// was not the file or its folder (the temporary folder, the folder of kept
// copies), where the old content is kept when it could not be put back,
// and what to do (another name, another folder, room to free). To follow
// "Não foi possível gravar o arquivo X: "; no full stop at its end. A
// print's file (a PDF) is to be printed again, not saved again, once
// another program's write is done.
enum class SaveWork { Save, Print };
std::string save_failure_text(int error_number, const std::string& own_reason = {}, SaveWork work = SaveWork::Save);

// A failed open or read of a file the user named as an input: the
// reasons of a write, but said of the file read ("o arquivo não existe",
// "sem permissão de leitura").
std::string read_failure_text(int error_number);

}  // namespace pelorn

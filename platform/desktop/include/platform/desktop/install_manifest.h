// The install manifest: the read-only entries that the installation leaves
// for the program (its folder, its version). It is a text file in the
// program folder made of sections and values:
//
//   [SOFTWARE/Programas TZV/Pelorn Vesto Dabril]
//   Install_Dir=/opt/pelorn
//
// Section and value names are matched exactly; a value runs to the end of
// its line. Lines starting with '#' or ';' are comments.
#pragma once

#include <QString>
#include <optional>

namespace pelorn {

inline constexpr const char* kInstallManifestName = "PelornVD.install";

// The value `name` of section `section`, or nothing when the file, the
// section or the value is missing.
std::optional<QString> read_install_value(const QString& manifest_file, const QString& section,
                                          const QString& name);

}  // namespace pelorn

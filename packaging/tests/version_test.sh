#!/usr/bin/env bash
# version_test.sh SOURCE_DIR WORK_DIR UPSTREAM_VERSION
#
# The package's version grows with every commit: two commits give two
# versions in dpkg's order, both later than the release's bare version that
# earlier packages carried; a source archive without its history (unpacked
# alone, or inside another work tree) gets the version of the commit it was
# made from, however its files' times were set as it was unpacked, and
# SOURCE_DATE_EPOCH's moment where that is set; no build tree
# inside the source moves it, wherever it lies, nor the configure of the
# program's own source, unpacked from an archive and configured twice as
# scripts/package does (in build/deb); a clone git will not read (another
# user's: "dubious ownership") is told, and takes its newest file's moment.
set -euo pipefail
fonte=$1 work=$2 upstream=$3
modulo=$fonte/cmake/PackageVersion.cmake

falha() { echo "FALHA: $*" >&2; exit 1; }
versao_de() { env -u SOURCE_DATE_EPOCH "$@" cmake -DSOURCE_DIR="$pasta" -DUPSTREAM_VERSION="$upstream" -P "$modulo"; }
em_ordem() {
  dpkg --compare-versions "$1" lt "$2" || falha "$1 não é anterior a $2"
}

rm -rf "$work"
mkdir -p "$work/repo"
pasta=$work/repo
git -C "$pasta" init -q
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
echo um >"$pasta/a"
git -C "$pasta" add a
GIT_COMMITTER_DATE='2026-12-01T23:59:59Z' git -C "$pasta" commit -qm um
primeira=$(versao_de)
[ "$primeira" = "$upstream+20261201.235959" ] || falha "a primeira versão é $primeira"
# The next commit, one second later (the next day in UTC).
echo dois >"$pasta/a"
GIT_COMMITTER_DATE='2026-12-02T00:00:00Z' git -C "$pasta" commit -qam dois
segunda=$(versao_de)
em_ordem "$upstream" "$primeira"
em_ordem "$primeira" "$segunda"

# The first commit's archive, unpacked alone and inside the work tree (whose
# last commit is the second).
git -C "$pasta" archive --prefix=fonte/ -o "$work/fonte.tar" HEAD~1
for destino in "$work" "$work/repo"; do
  tar -xf "$work/fonte.tar" -C "$destino"
  pasta=$destino/fonte
  [ "$(versao_de)" = "$primeira" ] || falha "o arquivo em $destino tem a versão $(versao_de), não $primeira"
done
[ "$(versao_de SOURCE_DATE_EPOCH=1797400000)" = "$upstream+20261216.054640" ] ||
  falha "com SOURCE_DATE_EPOCH: $(versao_de SOURCE_DATE_EPOCH=1797400000)"

# What lies in the archive's folder but is no source file, each newer than
# the commit: none moves the version. A new source file, at any depth, does.
pasta=$work/fonte
mais_tarde='2026-12-10 12:00:00Z'
for estranho in build/package/x.deb build-sanitize/bin/x out/CMakeCache.txt out/bin/x \
  program/shell/a/CMakeFiles/x packaging/build/x .git; do
  mkdir -p "$(dirname "$pasta/$estranho")"
  touch -d "$mais_tarde" "$pasta/$estranho"
  # (An empty .git, no work tree's, is told as git's history unread.)
  [ "$(versao_de 2>/dev/null)" = "$primeira" ] || falha "$estranho mudou a versão para $(versao_de)"
done
rm "$pasta/.git"
mkdir -p "$pasta/program/shell"
touch -d "$mais_tarde" "$pasta/program/shell/novo.cpp"
[ "$(versao_de)" = "$upstream+20261210.120000" ] || falha "um arquivo novo da fonte deu $(versao_de)"
# The same source copied under a folder whose name holds brackets, a star
# and a question mark: its files are found as they are.
cp -a "$pasta" "$work/copia [1] *?"
pasta="$work/copia [1] *?"
[ "$(versao_de)" = "$upstream+20261210.120000" ] || falha "sob \"copia [1] *?\", a versão é $(versao_de)"

# Another user's clone, which git refuses to read as the superuser: a
# warning with git's reason, and the newest file's moment.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  pasta=$work/alheio
  git clone -q "$work/repo" "$pasta"
  find "$pasta" -exec touch -h -d "$mais_tarde" {} +
  chown -R nobody: "$pasta"
  if ! git -C "$pasta" rev-parse 2>/dev/null; then
    versao=$(versao_de 2>"$work/aviso")
    [ "$versao" = "$upstream+20261210.120000" ] || falha "o clone alheio tem a versão $versao"
    # CMake folds a warning's lines where the paths make them long.
    aviso=$(tr -s ' \n' '  ' <"$work/aviso")
    [[ "$aviso" == *'could not be read'* && "$aviso" == *'dubious ownership'* ]] ||
      falha "o clone alheio não avisa: $(cat "$work/aviso")"
  fi
fi

# The program's own source as a commit of an hour ago, its archive unpacked
# and configured twice in build/deb, a second apart: the package's version
# is the commit's moment both times, and the configure writes nothing into
# the source outside its build tree.
cmake_de() {
  env -u SOURCE_DATE_EPOCH cmake -S "$pasta" -B "$pasta/build/deb" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DPELORN_BENCH=OFF >/dev/null
  sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$pasta/build/deb/CPackConfig.cmake"
}
mkdir "$work/programa"
tar -C "$fonte" -c --exclude=./.git --exclude='./build' --exclude='./build[-_.]*' \
  --exclude-tag-all=CMakeCache.txt . | tar -x -C "$work/programa"
git -C "$work/programa" init -q
git -C "$work/programa" add -A
hora=$(( $(date +%s) - 3600 ))
GIT_COMMITTER_DATE="@$hora +0000" git -C "$work/programa" commit -qm programa
esperada=$(env -u SOURCE_DATE_EPOCH cmake -DSOURCE_DIR="$work/programa" -DUPSTREAM_VERSION="$upstream" -P "$modulo")
git -C "$work/programa" archive --prefix=programa/ HEAD | tar -x -C "$work/fonte"
pasta=$work/fonte/programa
touch "$work/antes"
for vez in primeira segunda; do
  versao=$(cmake_de)
  [ "$versao" = "$esperada" ] || falha "configurado pela $vez vez, o pacote tem a versão $versao, não $esperada"
  sleep 1
done
escritos=$(find "$pasta" -path "$pasta/build" -prune -o -type f -newer "$work/antes" -print)
[ -z "$escritos" ] || falha "a configuração escreveu na fonte: $escritos"
# The archive unpacked with new times (as tar --touch or cp -r leave it)
# keeps the commit's moment, which git wrote into it.
mkdir "$work/tocado"
git -C "$work/programa" archive --prefix=programa/ HEAD | tar -x --touch -C "$work/tocado"
versao=$(env -u SOURCE_DATE_EPOCH cmake -DSOURCE_DIR="$work/tocado/programa" -DUPSTREAM_VERSION="$upstream" -P "$modulo")
[ "$versao" = "$esperada" ] || falha "o arquivo desempacotado com horas novas tem a versão $versao, não $esperada"
echo "ok: $primeira < $segunda; $esperada configurado duas vezes"

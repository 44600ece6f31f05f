#!/usr/bin/env bash
# version_test.sh SOURCE_DIR WORK_DIR UPSTREAM_VERSION
#
# The package's version grows with every commit: two commits give two
# versions in dpkg's order, both later than the release's bare version that
# earlier packages carried; a source archive without its history (unpacked
# alone, or inside another work tree) gets the version of the commit it was
# made from, and SOURCE_DATE_EPOCH's moment where that is set.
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
echo "ok: $primeira < $segunda"

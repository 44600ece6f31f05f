#!/usr/bin/env bash
# install_test.sh prefix|destdir BUILD_DIR WORK_DIR VERSION
#
# prefix:  installs into WORK_DIR/prefix and starts the installed program
#          through its launcher with a fresh home folder.
# destdir: installs for /usr into the staging folder WORK_DIR/staging and
#          checks what a package would hold.
# package: builds the Debian package into WORK_DIR and checks its
#          dependencies.
set -euo pipefail
caso=$1 build=$2 work=$3 versao=$4
pasta_relativa=lib/pelorn-vesto-dabril
app_id=br.gov.tzv.PelornVestoDabril

falha() { echo "FALHA: $*" >&2; exit 1; }

# The line of the install record that names the folder, and the version.
confere_registro() {
  local registro=$1 pasta=$2
  [ -f "$registro" ] || falha "sem registro de instalação: $registro"
  grep -qxF "Install_Dir=$pasta" "$registro" || falha "o registro não nomeia $pasta:
$(cat "$registro")"
  grep -qxF "DisplayVersion=$versao" "$registro" || falha "o registro não traz a versão $versao"
}

# The libraries are found from the program's own folder, never from the
# build's.
confere_caminhos_de_bibliotecas() {
  local arquivo caminho
  for arquivo in "$1"/PelornVD "$1"/lib*.so*; do
    [ -L "$arquivo" ] && continue
    caminho=$(readelf -d "$arquivo" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
    case "$caminho" in
      "" | '$ORIGIN') ;;
      *) falha "$arquivo procura bibliotecas em $caminho" ;;
    esac
  done
}

# Starts the program with a fresh home folder and no desktop session: it
# starts without the installation warning and makes the user's working copy.
inicia_sem_aviso() {
  local comando=$1 casa=$2 mensagens=$2.messages.log
  mkdir -p "$casa"
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR -u PELORN_PROGRAM_DIR \
    HOME="$casa" QT_QPA_PLATFORM=offscreen PELORN_MSGBOX_LOG="$mensagens" "$comando" --quit-after-start
  if [ -s "$mensagens" ] && grep -q "instalada corretamente" "$mensagens"; then
    falha "$comando avisa: $(cat "$mensagens")"
  fi
  [ -f "$casa/.local/share/Programas TZV/Pelorn Vesto Dabril/PelornVD.db" ] ||
    falha "$comando não criou a cópia de trabalho do usuário"
}

rm -rf "$work"
mkdir -p "$work"
case "$caso" in
  prefix)
    prefixo=$work/prefix
    cmake --install "$build" --prefix "$prefixo" >/dev/null
    programa=$prefixo/$pasta_relativa
    confere_registro "$programa/PelornVD.install" "$(realpath "$programa")"
    confere_caminhos_de_bibliotecas "$programa"
    # A new user starts it from the menu's command; the argument reaches the
    # program (it quits once the start-up is done). The build's own program
    # folder keeps its record too.
    inicia_sem_aviso "$prefixo/bin/pelorn-vesto-dabril" "$work/home"
    inicia_sem_aviso "$build/PelornVD/PelornVD" "$work/home-build"
    # The command line answers through the launcher without a display, and
    # its manual page is installed.
    versao_comando=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefixo/bin/pelorn-vesto-dabril" --version)
    [[ "$versao_comando" == "pelorn-vesto-dabril $versao."* ]] || falha "--version responde: $versao_comando"
    [ -f "$prefixo/share/man/man1/pelorn-vesto-dabril.1.gz" ] || falha "sem página de manual"
    # The manual page names the version that --version answers.
    cabecalho=$(zcat "$prefixo/share/man/man1/pelorn-vesto-dabril.1.gz" | grep -m1 '^\.TH')
    [[ "$cabecalho" == *"\"$versao_comando\""* ]] || falha "a página de manual diz: $cabecalho"
    ;;
  destdir)
    palco=$work/staging
    DESTDIR=$palco cmake --install "$build" --prefix /usr >/dev/null
    programa=$palco/usr/$pasta_relativa
    confere_registro "$programa/PelornVD.install" "/usr/$pasta_relativa"
    confere_caminhos_de_bibliotecas "$programa"
    [ "$(ls -A "$palco")" = usr ] || falha "arquivos fora de /usr: $(ls -A "$palco")"
    [ "$(stat -c %a "$programa/PelornVD.db")" = 644 ] || falha "o banco instalado pode ser alterado por outros"
    [ -x "$palco/usr/bin/pelorn-vesto-dabril" ] || falha "sem o lançador"
    # Texts (not the programs' debugging sections) name no build folder.
    if grep -rlIF "$build" "$palco"; then falha "arquivos que nomeiam a pasta de compilação"; fi
    desktop-file-validate "$palco/usr/share/applications/$app_id.desktop"
    appstreamcli validate --no-net "$palco/usr/share/metainfo/$app_id.metainfo.xml"
    for tamanho in 16 32 48 256; do
      [ -f "$palco/usr/share/icons/hicolor/${tamanho}x$tamanho/apps/$app_id.png" ] || falha "sem ícone de $tamanho"
    done
    [ -f "$palco/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || falha "sem ícone vetorial"
    ;;
  package)
    cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
    pacote=$(ls "$work"/pelorn-vesto-dabril_*.deb)
    dependencias=$(dpkg-deb -f "$pacote" Depends)
    for requisito in fonts-liberation qt6-translations-l10n libqt6widgets6 libsqlite3-0; do
      case ", $dependencias," in
        *", $requisito"[\ ,]*) ;;
        *) falha "o pacote não depende de $requisito: $dependencias" ;;
      esac
    done
    recomendados=$(dpkg-deb -f "$pacote" Recommends)
    case ", $recomendados," in
      *", ca-certificates"[\ ,]*) ;;
      *) falha "o pacote não recomenda ca-certificates: $recomendados" ;;
    esac
    # The program's libraries are private: no maintainer script runs ldconfig.
    dpkg-deb -e "$pacote" "$work/control"
    if grep -rl ldconfig "$work/control"; then falha "script do pacote chama ldconfig"; fi
    dpkg-deb -c "$pacote" >"$work/conteudo"
    grep -q '\./usr/share/man/man1/pelorn-vesto-dabril\.1\.gz$' "$work/conteudo" || falha "sem página de manual"
    # The package's version is the one --version answers, its change log's
    # entry and its manual page's; the entry is dated when its source was.
    versao_pacote=$(dpkg-deb -f "$pacote" Version)
    versao_comando=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/PelornVD/PelornVD" --version)
    [ "$versao_comando" = "pelorn-vesto-dabril $versao_pacote" ] ||
      falha "o pacote é $versao_pacote e --version responde $versao_comando"
    dpkg-deb -x "$pacote" "$work/conteudo-pacote"
    entrada=$(zcat "$work/conteudo-pacote/usr/share/doc/pelorn-vesto-dabril/changelog.gz")
    [ "$(dpkg-parsechangelog -l- -S Version <<<"$entrada")" = "$versao_pacote" ] ||
      falha "o registro de mudanças diz: $(head -1 <<<"$entrada")"
    momento=$(date -u -d "$(dpkg-parsechangelog -l- -S Date <<<"$entrada")" +%Y%m%d.%H%M%S)
    [[ "$versao_pacote" == *"+$momento" ]] || falha "o registro de mudanças é de $momento, o pacote $versao_pacote"
    cabecalho=$(zcat "$work/conteudo-pacote/usr/share/man/man1/pelorn-vesto-dabril.1.gz" | grep -m1 '^\.TH')
    [[ "$cabecalho" == *"\"pelorn-vesto-dabril $versao_pacote\""* ]] || falha "a página de manual diz: $cabecalho"
    ;;
  *) falha "caso desconhecido: $caso" ;;
esac
echo "ok: $caso"

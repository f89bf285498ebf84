; The setup program of the Windows installation: 도서 정리 Quenda, per user, in Korean.
;
; Made by tools/windows/installer.sh, which hands makensis (with -INPUTCHARSET UTF8):
;   VERSION         x.y.z.w of the build
;   DIST            the installation folder to pack (build-windows/dist)
;   GENERATED       a folder holding what installer.sh wrote for this build:
;                     files.nsh      the File lines of every program file, folder by folder
;                     unfiles.nsh    the Delete and RMDir lines undoing them, deepest folder first
;                     userfiles.nsh  the files the user may edit in place (Quenda.ini, label templates)
;                     unuserfiles.nsh  the same, for the uninstaller
;                     quenda.ico     the program's icon
;   INSTALLED_KB    the size of the installation, for the list of installed programs
;   OUTFILE         the setup to write
;
; It installs into %LOCALAPPDATA%\Programs\Quenda without administrator rights, so that
; Quenda_autoUpdate.exe can replace the program files later. A setup over an earlier one first runs
; the uninstaller already there, which takes away exactly the files it put there, so files that a
; version no longer ships do not linger; what the user made or edited stays.
;
; Exit status: 0 done, 1 cancelled by the user, 2 refused or failed (Quenda runs, a file could not
; be written, the earlier version could not be taken away).

Unicode true
Target amd64-unicode
ManifestDPIAware true
!ifdef UNCOMPRESSED
  ; Quicker to make, for setups that are only tested.
  SetCompress off
!else
  SetCompressor /SOLID lzma
!endif
RequestExecutionLevel user
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh

!define PRODUCT "도서 정리 Quenda"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenda"
!define UNINSTALLER "uninstall.exe"
!ifndef PUBLISHER
  !define PUBLISHER "Quenda"
!endif
; The instance guard of Quenda.exe is a file mapping named after the program, in the logon
; session's namespace; FILE_MAP_READ.
!define FILE_MAP_READ 4
!define EXIT_REFUSED 2

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} 설치"
UninstallCaption "${PRODUCT} 제거"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quenda"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1042 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1042 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1042 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1042 "FileDescription" "${PRODUCT} 설치 프로그램"
VIAddVersionKey /LANG=1042 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1042 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${GENERATED}\quenda.ico"
!define MUI_UNICON "${GENERATED}\quenda.ico"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "${PRODUCT} ${VERSION} 설치"
!define MUI_WELCOMEPAGE_TEXT "도서 정리 Quenda를 이 컴퓨터의 사용자 계정에 설치합니다. 관리자 권한은 필요하지 않습니다.$\r$\n$\r$\n이전 버전이 설치되어 있으면 새 버전으로 바꿉니다. 수정한 Quenda.ini와 저장한 라벨 양식은 그대로 남습니다.$\r$\n$\r$\n설치하기 전에 Quenda를 닫아 주십시오.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "도서 정리 Quenda를 설치할 폴더입니다. 자동 업데이트가 이 폴더의 파일을 바꾸므로 관리자 권한 없이 쓸 수 있는 폴더(기본값)를 권합니다."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quenda.exe"
!define MUI_FINISHPAGE_RUN_TEXT "도서 정리 Quenda 실행"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "도서 정리 Quenda의 프로그램 파일, 바로 가기와 설치 정보를 지웁니다. 사용자가 만든 파일(저장한 라벨 양식, 수정한 Quenda.ini, 사용자 설정 폴더의 설정)은 지우지 않고 남겨 둡니다."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "도서 정리 Quenda 제거 완료"
!define MUI_FINISHPAGE_TEXT "도서 정리 Quenda를 제거했습니다.$\r$\n$\r$\n사용자가 만든 파일(저장한 라벨 양식, 수정한 Quenda.ini, 사용자 설정 폴더의 설정)은 남겨 두었습니다. 남긴 파일은 제거 기록에서 볼 수 있습니다."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Korean"

; --- Shared by the setup and the uninstaller -----------------------------------------------------

; FilesDiffer: pops two paths, pushes 0 when both files hold the same bytes, else 1 (also when
; either cannot be read: a file that cannot be compared is taken as the user's own).
!macro FILES_DIFFER UN
Function ${UN}FilesDiffer
  Exch $1
  Exch
  Exch $0
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $5 1
  ClearErrors
  FileOpen $2 "$0" r
  ${IfNot} ${Errors}
    FileOpen $3 "$1" r
    ${IfNot} ${Errors}
      ${Do}
        ClearErrors
        FileReadByte $2 $4
        ${If} ${Errors}
          ; The first ends: the same when the second ends here too.
          ClearErrors
          FileReadByte $3 $6
          ${If} ${Errors}
            StrCpy $5 0
          ${EndIf}
          ${Break}
        ${EndIf}
        FileReadByte $3 $6
        ${IfThen} ${Errors} ${|} ${Break} ${|}
        ${IfThen} $4 <> $6 ${|} ${Break} ${|}
      ${Loop}
      FileClose $3
    ${EndIf}
    FileClose $2
  ${EndIf}
  StrCpy $0 $5
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro FILES_DIFFER ""
!insertmacro FILES_DIFFER "un."

; RunningProgram: pushes the name of the program of this installation that runs now, "" when none.
; Quenda.exe holds its instance guard, a file mapping of its name (so does the updater, should it
; take one); the updater, quenda-batch.exe and a Quenda.exe started before it takes the guard show
; by their executables: a running program's file cannot be opened for writing.
!macro RUNNING_PROGRAM UN
Function ${UN}RunningProgram
  Push $0
  Push $1
  Push $2
  StrCpy $1 ""
  System::Call 'kernel32::OpenFileMappingW(i ${FILE_MAP_READ}, i 0, w "Quenda.exe") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $1 "Quenda.exe"
  ${Else}
    System::Call 'kernel32::OpenFileMappingW(i ${FILE_MAP_READ}, i 0, w "Quenda_autoUpdate.exe") p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $1 "Quenda_autoUpdate.exe"
    ${EndIf}
  ${EndIf}
  ${If} $1 == ""
    ; Every program of the folder (quenda-batch.exe too), the uninstaller aside.
    FindFirst $2 $0 "$INSTDIR\*.exe"
    ${DoWhile} $0 != ""
      ${If} $0 != "${UNINSTALLER}"
        Push $0
        Call ${UN}ExecutableInUse
        Pop $1
        ${IfThen} $1 != "" ${|} ${Break} ${|}
      ${EndIf}
      FindNext $2 $0
    ${Loop}
    FindClose $2
  ${EndIf}
  StrCpy $0 $1
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; ExecutableInUse: pops a program's file name; pushes it back when its file in $INSTDIR cannot be
; opened for writing (it runs), else "". Nothing is written.
Function ${UN}ExecutableInUse
  Exch $0
  Push $1
  ${If} ${FileExists} "$INSTDIR\$0"
    ; OPEN_EXISTING, GENERIC_WRITE, every sharing mode: only a running image refuses.
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\$0", i 0x40000000, i 7, p 0, i 3, i 0, p 0) p .r1'
    ${If} $1 P<> -1
      System::Call 'kernel32::CloseHandle(p r1)'
      StrCpy $0 ""
    ${EndIf}
  ${Else}
    StrCpy $0 ""
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; RefuseWhileRunning: asks to close Quenda until it is closed; when the user cancels, or in
; silent mode, ends with the exit status ${EXIT_REFUSED} before anything is touched.
Function ${UN}RefuseWhileRunning
  Push $0
  ${Do}
    Call ${UN}RunningProgram
    Pop $0
    ${IfThen} $0 == "" ${|} ${Break} ${|}
    DetailPrint "실행 중: $0"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "도서 정리 Quenda($0)가 실행 중입니다.$\r$\n$\r$\nQuenda와 자동 업데이트 창을 모두 닫은 뒤 [다시 시도]를 누르십시오. [취소]를 누르면 아무것도 바꾸지 않고 끝냅니다." /SD IDCANCEL IDRETRY +2
    Goto refused
  ${Loop}
  Pop $0
  Return
refused:
  SetErrorLevel ${EXIT_REFUSED}
  Quit
FunctionEnd
!macroend
!insertmacro RUNNING_PROGRAM ""
!insertmacro RUNNING_PROGRAM "un."

; Fail MESSAGE: reports a failed step and ends with the exit status ${EXIT_REFUSED}.
!macro FAIL MESSAGE
  DetailPrint "${MESSAGE}"
  MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
  SetErrorLevel ${EXIT_REFUSED}
  Quit
!macroend

; --- The setup ------------------------------------------------------------------------------------

; INSTALL_USER_FILE NAME SOURCE: a file the user may change in place. A new one is installed; one
; already there is kept, and when it differs from this version's the new one goes beside it as
; NAME.new.
!macro INSTALL_USER_FILE NAME SOURCE
  SetOutPath "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\${NAME}"
    File "/oname=$PLUGINSDIR\shipped" "${SOURCE}"
    Push "$INSTDIR\${NAME}"
    Push "$PLUGINSDIR\shipped"
    Call FilesDiffer
    Pop $0
    Delete "$PLUGINSDIR\shipped"
    ${If} $0 == 1
      File "/oname=$INSTDIR\${NAME}.new" "${SOURCE}"
      DetailPrint "${NAME}: 사용자가 수정한 파일을 그대로 두고 새 기본 파일을 ${NAME}.new로 두었습니다."
    ${EndIf}
  ${Else}
    File "/oname=$INSTDIR\${NAME}" "${SOURCE}"
  ${EndIf}
!macroend

Section "-프로그램" SecProgram
  ; The folder may have been changed on the folder page, and Quenda started meanwhile.
  Call RefuseWhileRunning

  ; An earlier installation in this folder, registered as ours: its uninstaller takes its program
  ; files away (and keeps what the user made), run in place and waited for.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    ; The folder names may differ in case and a trailing backslash only.
    GetFullPathName $1 "$0"
    GetFullPathName $2 "$INSTDIR"
    ${If} $1 == $2
      DetailPrint "이전 버전을 지웁니다: $INSTDIR"
      ClearErrors
      ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR' $3
      ${If} ${Errors}
      ${OrIf} $3 != 0
        !insertmacro FAIL "이전 버전을 지우지 못했습니다(종료 코드 $3). 설치를 끝냅니다: $INSTDIR"
      ${EndIf}
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  ClearErrors
  !include "${GENERATED}\files.nsh"
  !include "${GENERATED}\userfiles.nsh"
  SetOutPath "$INSTDIR"
  File "/oname=$INSTDIR\Quenda.ico" "${GENERATED}\quenda.ico"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    !insertmacro FAIL "설치 파일을 쓰지 못했습니다: $INSTDIR"
  ${EndIf}

  ; The shortcut starts Quenda in its folder, where it finds its label templates.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Quenda.exe" "" "$INSTDIR\Quenda.ico" 0
  ${If} ${Errors}
    !insertmacro FAIL "시작 메뉴 바로 가기를 만들지 못했습니다: $SMPROGRAMS\${PRODUCT}.lnk"
  ${EndIf}

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quenda.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DesktopShortcut" 0
  ${If} ${Errors}
    !insertmacro FAIL "설치 정보를 레지스트리에 쓰지 못했습니다: HKCU\${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd

Section "바탕 화면 바로 가기" SecDesktop
  SetOutPath "$INSTDIR"
  ClearErrors
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\Quenda.exe" "" "$INSTDIR\Quenda.ico" 0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DesktopShortcut" 1
  ${If} ${Errors}
    !insertmacro FAIL "바탕 화면 바로 가기를 만들지 못했습니다: $DESKTOP\${PRODUCT}.lnk"
  ${EndIf}
SectionEnd

Function .onInit
  InitPluginsDir
  ; The earlier choice about the desktop shortcut holds for an upgrade.
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
  ${If} $0 == "0"
    SectionSetFlags ${SecDesktop} 0
  ${EndIf}
  Call RefuseWhileRunning
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "바탕 화면에 도서 정리 Quenda 바로 가기를 만듭니다."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; --- The uninstaller ------------------------------------------------------------------------------

; REMOVE_USER_FILE NAME SOURCE: a file the user may change in place goes only when it is still as
; this version shipped it; so does NAME.new. An edited one stays, and the log says so.
!macro REMOVE_USER_FILE NAME SOURCE
  ${If} ${FileExists} "$INSTDIR\${NAME}"
  ${OrIf} ${FileExists} "$INSTDIR\${NAME}.new"
    File "/oname=$PLUGINSDIR\shipped" "${SOURCE}"
    ${ForEach} $1 0 1 + 1
      StrCpy $2 "${NAME}"
      ${IfThen} $1 == 1 ${|} StrCpy $2 "${NAME}.new" ${|}
      ${If} ${FileExists} "$INSTDIR\$2"
        Push "$INSTDIR\$2"
        Push "$PLUGINSDIR\shipped"
        Call un.FilesDiffer
        Pop $0
        ${If} $0 == 0
          Delete "$INSTDIR\$2"
        ${Else}
          DetailPrint "남겨 둔 파일(사용자가 수정함): $INSTDIR\$2"
        ${EndIf}
      ${EndIf}
    ${Next}
    Delete "$PLUGINSDIR\shipped"
  ${EndIf}
!macroend

Function un.onInit
  InitPluginsDir
  Call un.RefuseWhileRunning
FunctionEnd

Section "Uninstall"
  Call un.RefuseWhileRunning
  ; Only what this setup put here goes, file by file; a folder goes only when nothing is left in it.
  !include "${GENERATED}\unfiles.nsh"
  !include "${GENERATED}\unuserfiles.nsh"
  Delete "$INSTDIR\Quenda.ico"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    DetailPrint "설치 폴더에 사용자가 만든 파일이 남아 있어 폴더를 남겨 두었습니다: $INSTDIR"
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  ; Only the entry of this installation: another folder's installation registered since keeps its own.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  GetFullPathName $1 "$0"
  GetFullPathName $2 "$INSTDIR"
  ${If} $1 == $2
  ${OrIf} $0 == ""
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  DetailPrint "사용자 설정 폴더($APPDATA\Quenda)의 설정은 남겨 두었습니다."
SectionEnd

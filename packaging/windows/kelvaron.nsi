; The Windows installer: per machine into Program Files, a Start-menu
; shortcut, an entry under Apps and features, silent both ways with /S.
; Built by the target windows_package (CMakeLists.txt and package.cmake beside
; this file):
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe>
;            [-DWITH_WINDOW -DICON=<kelvaron.ico>] [-DSIGN=<sign-exe>] kelvaron.nsi
; WITH_WINDOW: kelvaron.exe is among the files (shortcut and program icon);
; ICON: the program's icon, which the installer and the uninstaller show too.
; SIGN: a command that signs the exe file it is given in place; the
; uninstaller is signed before it goes into the installer, the installer last.
; The installer holds the files' modification times: for the same bytes from
; the same files, package.cmake sets them all to SOURCE_DATE_EPOCH.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include FileFunc.nsh
ManifestDPIAware true
RequestExecutionLevel admin
!ifdef ICON
Icon "${ICON}"
UninstallIcon "${ICON}"
!endif
!ifdef SIGN
!uninstfinalize '"${SIGN}" "%1"' = 0
!finalize '"${SIGN}" "%1"' = 0
!endif

!define PRODUCT "Kelvaron"
!define PUBLISHER "The Kelvaron developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaron"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 ${PUBLISHER}"

!ifdef WITH_WINDOW
!include WinMessages.nsh

; Kelvaron in $INSTDIR must not run while its files are replaced or removed.
; A copy is found by its application window's class and, since other
; programs may use that class name too, by its program file; it is asked to
; close as a person closes it (WM_CLOSE, after which it ends with 0) and
; waited for. A copy that has not ended after 10 s stops the setup before it
; has changed anything: a box says why or, silent (/S), the console that
; started it, and the exit code is 2.
!macro CLOSE_RUNNING_KELVARON prefix
Function ${prefix}CloseRunningKelvaron
  StrCpy $R0 0  ; the window after which FindWindow goes on
  next_window:
    FindWindow $R0 "TApplication" "" 0 $R0
    StrCmp $R0 0 done
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i R1) p .R2'
    StrCmp $R2 0 next_window
    StrCpy $R3 ""
    System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN})'
    StrCmp $R3 "$INSTDIR\kelvaron.exe" 0 other_program
      SendMessage $R0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
      System::Call 'kernel32::WaitForSingleObject(p R2, i 10000) i .R4'
      System::Call 'kernel32::CloseHandle(p R2)'
      IntCmp $R4 0 0 still_running still_running  ; WAIT_OBJECT_0: it has ended
      StrCpy $R0 0  ; its windows are gone: search again from the first
      Goto next_window
    other_program:
    System::Call 'kernel32::CloseHandle(p R2)'
    Goto next_window
  still_running:
    StrCpy $R5 "Kelvaron is running from $INSTDIR and did not close. Close it and try again."
    IfSilent 0 show_box
      System::Call 'kernel32::AttachConsole(i -1) i .R6'
      System::Call 'kernel32::GetStdHandle(i -12) p .R6'  ; STD_ERROR_HANDLE
      StrCpy $R5 "$R5$\r$\n"
      StrLen $R7 $R5
      System::Call 'kernel32::WriteFile(p R6, m R5, i R7, *i .R8, p 0)'
    show_box:
    MessageBox MB_OK|MB_ICONSTOP "$R5" /SD IDOK
    SetErrorLevel 2
    Quit
  done:
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_KELVARON ""
!insertmacro CLOSE_RUNNING_KELVARON "un."
!endif

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Kelvaron"
!ifdef WITH_WINDOW
  ; Over an earlier installation (of this or an older version) in place.
  Call CloseRunningKelvaron
!endif
  SetOutPath "$INSTDIR"
  ; One by one rather than by a wildcard, whose order is the file system's.
!ifdef WITH_WINDOW
  File "${STAGE}/kelvaron.exe"
!endif
  File "${STAGE}/kelvaron-replay.exe"
  File "${STAGE}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
!ifdef WITH_WINDOW
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kelvaron.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\kelvaron.exe$\""
!endif
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Apps and features shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
!ifdef WITH_WINDOW
  Call un.CloseRunningKelvaron
!endif
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\kelvaron.exe"
  Delete "$INSTDIR\kelvaron-replay.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

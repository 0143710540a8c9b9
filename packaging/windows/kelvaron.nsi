; The Windows installer: per machine into Program Files, a Start-menu
; shortcut, an entry under Apps and features, silent both ways with /S; its
; pages (NSIS's Modern UI) and its own messages in German, as the program.
; Built by the target windows_package (CMakeLists.txt and package.cmake beside
; this file):
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSTAGE=<folder with the files>
;            -DOUTFILE=<setup.exe> [-DWITH_WINDOW -DICON=<kelvaron.ico>] [-DSIGN=<sign-exe>] kelvaron.nsi
; WITH_WINDOW: kelvaron.exe is among the files (shortcut and program icon);
; ICON: the program's icon, which the installer and the uninstaller show too.
; SIGN: a command that signs the exe file it is given in place; the
; uninstaller is signed before it goes into the installer, the installer last.
; The installer holds the files' modification times: for the same bytes from
; the same files, package.cmake sets them all to SOURCE_DATE_EPOCH.
;
; Exit codes: 0 installed (or removed); 1 the user cancelled, or would not
; have a running Kelvaron closed; 2 a running Kelvaron did not close, or an
; earlier installation could not be removed; 3 Windows is older than
; Windows 10 1607. Nothing is changed in each case but 0.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include WinVer.nsh
ManifestDPIAware true
RequestExecutionLevel admin
!ifdef SIGN
!uninstfinalize '"${SIGN}" "%1"' = 0
!finalize '"${SIGN}" "%1"' = 0
!endif

!define PRODUCT "Kelvaron"
!define PUBLISHER "The Kelvaron developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaron"
; kelvaron.exe imports GetDpiForWindow, AdjustWindowRectExForDpi and
; GetSystemMetricsForDpi: Windows 10 1607, build 14393.
!define MINIMUM_BUILD 14393

; The name with the version in every title and text of the pages, the
; publisher in the line beneath them.
Name "${PRODUCT} ${VERSION}"
BrandingText "${PRODUCT} ${VERSION} · ${PUBLISHER}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Installation von ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

!ifdef ICON
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef WITH_WINDOW
!define MUI_FINISHPAGE_RUN "$INSTDIR\kelvaron.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Kelvaron starten"
!endif
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Var Message  ; what ShowError says
Var Earlier  ; an earlier installation's folder other than $INSTDIR, or ""
!ifdef WITH_WINDOW
Var Folder  ; where FindKelvaron and CloseKelvaron look
Var Running  ; FindKelvaron's answer: 1 when a copy runs from $Folder
Var WasRunning  ; 1 when a copy ran before the installation
!endif

!macro SHOW_ERROR prefix
; Says $Message in a box or, silent (/S), on the console that started the
; setup, in UTF-8.
Function ${prefix}ShowError
  IfSilent 0 show_box
    System::Call 'kernel32::AttachConsole(i -1) i .R6'
    System::Call 'kernel32::GetStdHandle(i -12) p .R6'  ; STD_ERROR_HANDLE
    StrCpy $R5 "$Message$\r$\n"
    System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w R5, i -1, p 0, i 0, p 0, p 0) i .R7'
    System::Alloc $R7
    Pop $R8
    System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w R5, i -1, p R8, i R7, p 0, p 0)'
    IntOp $R7 $R7 - 1  ; without the closing zero
    System::Call 'kernel32::WriteFile(p R6, p R8, i R7, *i .R9, p 0)'
    System::Free $R8
    Return
  show_box:
  MessageBox MB_OK|MB_ICONSTOP "$Message"
FunctionEnd
!macroend
!insertmacro SHOW_ERROR ""

!ifdef WITH_WINDOW
!insertmacro SHOW_ERROR "un."

!macro KELVARON_FUNCTIONS prefix
; Kelvaron in $Folder must not run while its files are replaced or removed.
; A copy is found by its application window's class and, since other
; programs may use that class name too, by its program file.
;
; FindKelvaron: $Running is 1 when a copy runs from $Folder, else 0.
Function ${prefix}FindKelvaron
  StrCpy $Running 0
  StrCpy $R0 0  ; the window after which FindWindow goes on
  next_window:
    FindWindow $R0 "TApplication" "" 0 $R0
    StrCmp $R0 0 done
    Call ${prefix}ProgramOfWindow
    StrCmp $R3 "$Folder\kelvaron.exe" 0 next_window
    StrCpy $Running 1
  done:
FunctionEnd

; The program file of window $R0's process in $R3 ("" when it cannot be
; read); $R1 its process id.
Function ${prefix}ProgramOfWindow
  StrCpy $R3 ""
  System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
  System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R1) p .R2'  ; PROCESS_QUERY_LIMITED_INFORMATION
  StrCmp $R2 0 done
  System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN})'
  System::Call 'kernel32::CloseHandle(p R2)'
  done:
FunctionEnd

; CloseKelvaron: every copy running from $Folder is asked to close as a
; person closes it (WM_CLOSE, after which it ends with 0) and waited for. A
; copy that has not ended after 10 s stops the setup before it has changed
; anything, with exit code 2.
Function ${prefix}CloseKelvaron
  StrCpy $R0 0
  next_window:
    FindWindow $R0 "TApplication" "" 0 $R0
    StrCmp $R0 0 done
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i R1) p .R2'
    StrCmp $R2 0 next_window
    StrCpy $R3 ""
    System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN})'
    StrCmp $R3 "$Folder\kelvaron.exe" 0 other_program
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
    StrCpy $Message "Kelvaron in $Folder läuft noch und hat sich nicht beenden lassen. Schließen Sie Kelvaron und versuchen Sie es noch einmal."
    Call ${prefix}ShowError
    SetErrorLevel 2
    Quit
  done:
FunctionEnd

; Asks, unless silent, whether the running Kelvaron may be closed; "Nein"
; ends the setup at once with exit code 1, with nothing changed. $Message
; holds what is done otherwise.
Function ${prefix}AskToClose
  IfSilent done
  MessageBox MB_YESNO|MB_ICONQUESTION "Kelvaron läuft noch.$\r$\n$\r$\nSoll Kelvaron jetzt geschlossen werden? $Message" IDYES done
  SetErrorLevel 1
  Quit
  done:
FunctionEnd
!macroend
!insertmacro KELVARON_FUNCTIONS ""
!insertmacro KELVARON_FUNCTIONS "un."
!endif

Function .onInit
  SetShellVarContext all
  SetRegView 64
  ${IfNot} ${AtLeastBuild} ${MINIMUM_BUILD}
    StrCpy $Message "${PRODUCT} ${VERSION} braucht Windows 10 in der Version 1607 oder neuer. Die Installation wird abgebrochen."
    Call ShowError
    SetErrorLevel 3
    Quit
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Kelvaron"
  ; One installation: an earlier one in another folder is removed first.
  ; Over an earlier installation (of this or an older version) in the
  ; same folder, the files are replaced in place.
  ReadRegStr $Earlier HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $Earlier == $INSTDIR
  ${OrIfNot} ${FileExists} "$Earlier\uninstall.exe"
    StrCpy $Earlier ""
  ${EndIf}
!ifdef WITH_WINDOW
  StrCpy $Folder $INSTDIR
  Call FindKelvaron
  StrCpy $WasRunning $Running
  ${If} $Earlier != ""
    StrCpy $Folder $Earlier
    Call FindKelvaron
    ${If} $Running == 1
      StrCpy $WasRunning 1
    ${EndIf}
  ${EndIf}
  ${If} $WasRunning == 1
    StrCpy $Message "Mit „Nein“ wird die Installation abgebrochen, und nichts wird geändert."
    Call AskToClose
    StrCpy $Folder $INSTDIR
    Call CloseKelvaron
    ${If} $Earlier != ""
      StrCpy $Folder $Earlier
      Call CloseKelvaron
    ${EndIf}
  ${EndIf}
!endif
  ${If} $Earlier != ""
    ; _?= keeps the uninstaller in its folder and waits for it; it cannot
    ; remove itself there.
    ClearErrors
    ExecWait '"$Earlier\uninstall.exe" /S _?=$Earlier' $0
    ${If} ${Errors}
    ${OrIf} $0 != 0
      StrCpy $Message "Die frühere Installation in $Earlier ließ sich nicht entfernen. Entfernen Sie sie unter „Apps und Features“ und versuchen Sie es noch einmal."
      Call ShowError
      SetErrorLevel 2
      Quit
    ${EndIf}
    Delete "$Earlier\uninstall.exe"
    RMDir "$Earlier"
  ${EndIf}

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
  StrCpy $Folder $INSTDIR
  Call un.FindKelvaron
  ${If} $Running == 1
    StrCpy $Message "Mit „Nein“ wird die Deinstallation abgebrochen, und nichts wird entfernt."
    Call un.AskToClose
    Call un.CloseKelvaron
  ${EndIf}
!endif
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\kelvaron.exe"
  Delete "$INSTDIR\kelvaron-replay.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

!ifdef WITH_WINDOW
; A copy that ran before a silent update runs again after it; with the pages,
; the last one offers to start it ("Kelvaron starten", ticked).
Function .onInstSuccess
  ${If} ${Silent}
  ${AndIf} $WasRunning == 1
    Exec '"$INSTDIR\kelvaron.exe"'
  ${EndIf}
FunctionEnd
!endif

/* Identifiers of moritelda's resources. Only #define lines, so that both
   the C++ sources and the resource scripts can include this file. */

#ifndef MORITELDA_RESOURCE_IDS_H
#define MORITELDA_RESOURCE_IDS_H

/* String table */
#define TEXT_WINDOW_NAME        101  /* window name, mutex name, tray tip */
#define TEXT_WINDOW_LIMIT       104  /* too many windows; the program ends */
#define TEXT_SETUP_TITLE        105  /* title of the settings window */
#define TEXT_TASKBAR_TOO_LOW    106  /* taskbar not tall enough for the switcher */
#define TEXT_NO_START_BUTTON    107  /* Start button not found */
#define TEXT_TAB_TASKS          109  /* tab: task information */
#define TEXT_TAB_SETTINGS       110  /* tab: display and start-up settings */
#define TEXT_SELECT_ROW         112  /* no row selected */
#define TEXT_COLUMN_TASK        113  /* task list column header */
#define TEXT_TASK_PAGE_HINT     116  /* check marks take effect only when applied */
#define TEXT_APPLY              117  /* apply button */
#define TEXT_REFETCH            118  /* fetch the task information again */
#define TEXT_MOVE_TOP           119  /* move to the very top */
#define TEXT_MOVE_UP            120  /* move up */
#define TEXT_MOVE_DOWN          121  /* move down */
#define TEXT_MOVE_BOTTOM        122  /* move to the very bottom */
#define TEXT_TAB_ABOUT          123  /* tab: about */
#define TEXT_QUIT               125  /* quit button */
#define TEXT_ABOUT              126  /* name, version and maker */
#define TEXT_DISPLAY_TYPE_LABEL 128  /* label of the display type list */
#define TEXT_STARTUP_LABEL      129  /* label of the start-up list */
#define TEXT_STARTUP_ALL_USERS  130  /* autostart for all users */
#define TEXT_STARTUP_THIS_USER  131  /* autostart for this user */
#define TEXT_STARTUP_NONE       132  /* no autostart */
#define TEXT_TYPE_UNDER_START   133  /* display type 1 */
#define TEXT_TYPE_LAYERED       134  /* display type 2 */
#define TEXT_TYPE_TRAY          135  /* display type 3 */
#define TEXT_DESC_UNDER_START   136  /* description of display type 1 */
#define TEXT_DESC_LAYERED       137  /* description of display type 2 */
#define TEXT_DESC_TRAY          138  /* description of display type 3 */
#define TEXT_FIRST_RUN          139  /* first run: please make the settings */
#define TEXT_CHANGES_APPLIED    140  /* the changes have been applied */
#define TEXT_SWITCH_REFUSED     141  /* no switching while the settings window is shown */
#define TEXT_TYPE_START_PLACE   142  /* display type 4 */
#define TEXT_DESC_START_PLACE   143  /* description of display type 4 */
#define TEXT_ALREADY_RUNNING    144  /* a second copy was started */
#define TEXT_TAB_HOTKEYS        146  /* tab: hotkeys */
#define TEXT_HOTKEY_CHANGE      148  /* row label: desktop switching */
#define TEXT_HOTKEY_NEXT        149  /* row label: next desktop */
#define TEXT_HOTKEY_PREV        150  /* row label: previous desktop */
#define TEXT_HOTKEY_HINT        151  /* instructions of the hotkey page */
#define TEXT_WITH_WIN_KEY       152  /* check box: combined with the Windows key */
#define TEXT_HOTKEY_EXPLANATION 153  /* how to use the Windows key */
#define TEXT_TYPE_START_STAR    154  /* display type 5 */
#define TEXT_DESC_START_STAR    155  /* description of display type 5 */
#define TEXT_TAB_ASSIGNMENT     159  /* tab: automatic assignment */
#define TEXT_RULE_LIST_LABEL    160  /* label of the rule list */
#define TEXT_CURRENT_TASKS      161  /* label of the current tasks */
#define TEXT_IGNORE             162  /* ignore */
#define TEXT_PARTICLE_GA        163  /* particle between field and pattern */
#define TEXT_COPY_TITLE         164  /* copy the title */
#define TEXT_COPY_CLASS         165  /* copy the class name */
#define TEXT_SHOW_ON            167  /* shown on (desktops) */
#define TEXT_ADD_RULE           168  /* add this rule */
#define TEXT_DELETE             169  /* delete */
#define TEXT_KIND_TITLE         170  /* field: title */
#define TEXT_KIND_CLASS         171  /* field: class */
#define TEXT_MODE_CONTAINS      172  /* match: contains */
#define TEXT_MODE_EQUALS        173  /* match: equals */
#define TEXT_NOT_SHOWN          174  /* shown on no desktop */
#define TEXT_RULES_NOT_SAVED    175  /* the rule file could not be saved (%s: its full path) */
#define TEXT_SETTINGS_NOT_SAVED      176  /* the settings file could not be saved */
#define TEXT_RUN_MACHINE_NOT_WRITTEN 177  /* autostart for all users could not be set */
#define TEXT_RUN_USER_NOT_WRITTEN    178  /* autostart for this user could not be set */
#define TEXT_RUN_MACHINE_NOT_DELETED 179  /* autostart for all users could not be removed */
#define TEXT_RUN_USER_NOT_DELETED    180  /* autostart for this user could not be removed */
#define TEXT_APPLY_INCOMPLETE        181  /* heading: part of the changes was not applied */
#define TEXT_SETUP_NOT_CREATED       182  /* the settings window could not be made */
#define TEXT_HOTKEYS_NOT_REGISTERED 190  /* heading: these hotkeys could not be registered */
#define TEXT_HOTKEYS_SAVED_ANYWAY   191  /* the hotkey settings were saved all the same */
#define TEXT_HOTKEYS_NOT_SAVED      192  /* the hotkey settings could not be saved (%s: the file's full path) */
#define TEXT_JOURNAL_NOT_WRITTEN    193  /* the journal of hidden windows can be written nowhere (%s: its full path) */
#define TEXT_NO_START_BUTTON_HERE   197  /* this taskbar has no Start button: the display type cannot be used */
#define TEXT_POSITION_NOT_SAVED     198  /* the floating switcher's position could not be saved (%s: the file's full path) */
#define TEXT_MINIMIZE_ON_HIDE       199  /* check box: minimize windows before hiding them */
#define TEXT_RULES_FULL             210  /* the rule was not added: the table is full (%d: how many rules it holds) */
#define TEXT_HOTKEY_SEND_NEXT       220  /* hotkey: send the active window to the next desktop */
#define TEXT_HOTKEY_SEND_PREV       221  /* hotkey: send the active window to the previous desktop */
#define TEXT_HOTKEY_SEND_TO         222  /* hotkey: send the active window to desktop %d */
#define TEXT_HOTKEY_TAKE_NEXT       223  /* hotkey: go to the next desktop with the active window */
#define TEXT_HOTKEY_TAKE_PREV       224  /* hotkey: go to the previous desktop with the active window */
#define TEXT_HOTKEY_GO_TO           225  /* hotkey, and row of the hotkey page: desktop %d */
#define TEXT_HOTKEY_LIST            226  /* hotkey: the window list at the mouse pointer */
#define TEXT_HOTKEY_COLUMN_GO       227  /* hotkey page column: the desktop is shown */
#define TEXT_HOTKEY_COLUMN_SEND     228  /* hotkey page column: the active window is sent, the user stays */
#define TEXT_HOTKEY_COLUMN_TAKE     229  /* hotkey page column: the user goes along with the active window */
#define TEXT_WIN_KEY_SHORT          230  /* check box of a hotkey page cell: with the Windows key */
#define TEXT_HOTKEY_LIST_SHORT      231  /* hotkey page label of the window-list hotkey */
#define TEXT_LIST_DESKTOP           240  /* window list: the heading of a desktop's group (%d: the desktop); a desktop's label */
#define TEXT_LIST_DESKTOP_NAMED     241  /* window list: the heading of a named desktop's group (%d: the desktop, %s: its name) */
#define TEXT_TRAY_DESKTOP_NAMED     242  /* tray menu: the item of a named desktop (%d: the desktop, %s: its name) */
#define TEXT_TRAY_TIP_NAMED         243  /* tray icon's tip while a named desktop is shown (%s: its name) */
#define TEXT_DESKTOP_NAMES_LABEL    244  /* settings page: label of the desktops' names */
#define TEXT_SWITCH_INDICATOR       245  /* check box: after each switch, show the desktop for a moment */
#define TEXT_WINDOW_CALLS_LABEL     232  /* settings page: label of what happens when a window of another desktop calls */
#define TEXT_WINDOW_CALLS_LEAVE     233  /* its choice: the window is left where it is, its desktop marked */
#define TEXT_WINDOW_CALLS_BRING     234  /* its choice: the window joins the desktop shown */
#define TEXT_WINDOW_CALLS_SHOW      235  /* its choice: the window's desktop is shown */
#define TEXT_CALLING                236  /* a desktop's cell tip, tray menu item or a window list line that calls (%s: its text) */
#define TEXT_TRAY_TIP_CALLS         237  /* tray icon's tip while a desktop calls (%s: the tip, %d: the desktop) */
#define TEXT_GATHER_QUESTION        248  /* tray menu: the question before every window is brought here */

/* The captions of the notices, and two notices of the program's own making;
   the same bytes in both languages. */
#define TEXT_CAPTION_ERROR              250  /* something could not be done */
#define TEXT_CAPTION_MESSAGE            251  /* something the user should know */
#define TEXT_CAPTION_INFORMATION        252  /* the settings window's reminder */
#define TEXT_CAPTION_INFORMATION_SMALL  253  /* a switch refused */
#define TEXT_WINDOW_NOT_CREATED         254  /* the tray's window could not be created */
#define TEXT_TASK_BUTTON_NOT_FOUND      255  /* no taskbar to read the tasks from */

/* Icons. The program icon has the lowest identifier of all icon groups, so
   the shell shows it for the program file. */
#define ICON_PROGRAM            143  /* grey sheet with a green arrow */
#define ICON_DESKTOP1           148  /* tray icon while desktop 1 is current */
#define ICON_DESKTOP2           149
#define ICON_DESKTOP3           150
#define ICON_DESKTOP4           151

/* Popup menu of the tray icon; its only drop-down menu is the one shown. */
#define MENU_TRAY               146
#define CMD_TRAY_DESKTOP4       40007
#define CMD_TRAY_DESKTOP3       40008
#define CMD_TRAY_DESKTOP2       40009
#define CMD_TRAY_DESKTOP1       40010
#define CMD_TRAY_SETTINGS       40006
#define CMD_TRAY_QUIT           40012
#define CMD_TRAY_WINDOW_LIST    40240
#define CMD_TRAY_GATHER         40241

/* Application manifest (resource type 24, identifier 1). */
#define MANIFEST_ID             1
#define MANIFEST_TYPE           24

/* The bitmaps are named by text, not by number:
   "BMP_SKIN1_1" to "BMP_SKIN1_4", "BMP_SKIN5_1" to "BMP_SKIN5_4",
   "BMP_CHECKED" and "BMP_UNCHECK". */

#endif

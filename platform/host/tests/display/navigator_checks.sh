# The navigator's clicks, the menus' shortcuts and closing every window, on
# the real program on an X display. Sourced by display_test.sh, whose
# helpers and settings it uses (manager, work, polls, pause, step, fail,
# window, wait_window, wait_gone, wait_gone_id, popup_id, open_menu,
# close_menus, at, size_of, caption_drawn, main_in, dialog_in); it starts
# the program again of its own and ends it.
#
#   - Clicks: in the report's Try It Out, Next and Previous clicked one after
#     the other, each right after the screen settled, pressed and let go at
#     once (10 of each) and held 50, 100 and 300 ms as a hand holds them (4
#     of each): every click changes the step. Each of the six stage-group
#     buttons, clicked 3 times and held (once each 50, 100 and 300 ms): its
#     menu opens every time and is still open after the button is let go.
#   - Shortcuts: Ctrl+S typed with the keyboard in the Bibliography Maker's
#     entry field, in the revising guidelines' draft (also after a spell
#     check, its closing box dismissed with Enter and the draft clicked) and
#     in the word processor runs Save (the file on disk, or the Save As
#     dialog of a document without a name).
#   - Every window can be closed: the help viewer (Information > Handbook,
#     and the navigator's Help) and a message box carry a caption (the
#     layer's, without a window manager) with a close box, stand clear of
#     the main window's menu bar, and close with Alt+F4 and with Esc; the
#     help viewer also with its close box; a stage window (an MDI child)
#     with Ctrl+F4; a full-size picture of the media center (an MDI child)
#     with Ctrl+F4 and its close box, a movie with its close box.
# Counts and the table are printed; any miss fails the run. They are
# display_test.sh's part "navigator", a CTest test per mode:
#   ctest -R platform-host-display-navigator --output-on-failure
# Every wait polls for the change it waits for and ends as soon as it
# shows; no check passes because a wait ran out.

# How long a click may take to show before it counts as lost: polls after
# the release has been handled and the screen has settled (a lost click
# changes nothing, so only the count is at stake, never a pass).
nav_lost_tries=40
# How many clicks: the lost clicks these checks were made for showed within
# ten plain clicks (one in ten lost) and within the first held ones (every
# one lost), so ten pairs of plain Next and Previous clicks, four pairs held
# at each length, three plain clicks on each stage-group button and one held
# at each length catch them, at a fraction of the time of hundreds.
nav_plain_pairs=10 nav_held_pairs=4 nav_group_clicks=3

# The screen is polled often, and on a loaded machine every program started
# costs tens of milliseconds, at times half a second: a poll starts none.
# One pixels.py, started once, reads the windows' pixels from the X server
# itself (requests and answers a line each, see its "serve").
nav_pixels_start() {
  coproc nav_pixels { exec "$py" "$pixels" serve; }
  pids+=($nav_pixels_PID)
  nav_pixels_in=${nav_pixels[1]} nav_pixels_out=${nav_pixels[0]}
}
nav_ask() {  # <request...>: prints the answer
  local answer
  echo "$*" >&"$nav_pixels_in"
  read -r answer <&"$nav_pixels_out"
  echo "$answer"
}
# The program's open popup menu, as popup_id finds it, without starting a program (prints its id).
nav_popup() {
  local w
  w=$(nav_ask popup kestrane)
  [[ $w == 0x* ]] && echo "$w"
}
# The main window's client area (with its menu bar) as one digest.
nav_digest() { nav_ask window-digest "$main" "${main_in[0]}" "${main_in[1]}" "${nav_size[@]}"; }
# The Try It Out's picture and the text beside it, which each step has of
# its own, as one digest (the text alone is the same in steps of one topic):
# the rest of the window (a button's focus frame, a pressed look, the hint
# bar) may change with a click that leaves the step as it was.
nav_step_digest() { nav_area_digest 186 36 444 240; }
# Polls until that text is the same twice in a row ("-", unreadable, never
# counts); prints its digest.
nav_step_settled() {
  local a b
  a=$(nav_step_digest)
  for _ in "${polls[@]}"; do
    pause 0.1
    b=$(nav_step_digest)
    [[ $a == "$b" && $a != - ]] && { echo "$a"; return 0; }
    a=$b
  done
  echo "$a"
}
# Polls until the main window shows the same twice in a row; prints the digest.
nav_settled() {
  local a b
  a=$(nav_digest)
  for _ in "${polls[@]}"; do
    pause 0.15
    b=$(nav_digest)
    [[ $a == "$b" && $a != - ]] && { echo "$a"; return 0; }
    a=$b
  done
  echo "$a"
}
# A point of the main window's client area (below the menu bar) on the
# screen (the main window stays where it opened: its corner is read once,
# by nav_start).
nav_origin=()
nav_point() {  # <client x> <client y>
  echo $((nav_origin[0] + $1)) $((nav_origin[1] + 18 + $2))
}
# Presses the left button over (x, y), holds it `ms` milliseconds, lets go;
# 0: a plain click. (One run of xdotool, holding included: on a loaded
# machine each program started costs tens of milliseconds.)
nav_click() {  # <x> <y> <ms>
  if (( $3 == 0 )); then xdotool mousemove "$1" "$2" click 1; return; fi
  xdotool mousemove "$1" "$2" mousedown 1 sleep "$(printf '0.%03d' "$3")" mouseup 1
}

# The navigator's buttons in the main window's client area (the navigator
# stands at its top-left corner): a point well inside each.
nav_next=(141 382) nav_previous=(79 382) nav_help=(33 382)
nav_group_x=84 nav_group_y0=96 nav_group_step=30

# Waits for the screen to show one of two known, settled pictures; prints
# which ("a", "b"), "lost" when it has stayed where it was for
# nav_lost_tries polls, or "other" when it settles on neither for long.
# A known picture counts as soon as it shows: it is one the step settled on
# before, pixel for pixel, so there is nothing more to wait for.
nav_wait_for() {  # <digest a> <digest b> <digest it must leave, or "">
  local d last= same=0 from=$3
  for _ in "${polls[@]}"; do
    d=$(nav_step_digest)
    [[ $d == "$1" && $d != "$from" ]] && { echo a; return 0; }
    [[ $d == "$2" && $d != "$from" ]] && { echo b; return 0; }
    if [[ $d == "$last" ]]; then
      (( same++ ))
      # Settled where it was: a lost click, once that has lasted.
      [[ -n $from && $d == "$from" ]] && (( same >= nav_lost_tries )) && { echo lost; return 0; }
    else
      same=0
    fi
    last=$d
    pause 0.1
  done
  echo other
}

nav_start() {
  # The program's help files (the demo installation has none): a contents
  # page, enough for the help viewer to open.
  mkdir -p "$work/program/HELP"
  local hlp
  for hlp in HELP.HLP HANDBOOK.HLP; do
    [[ -f $work/program/HELP/$hlp ]] && continue
    printf '%s\n' "KESTRANE HELP 1" "title Kestrane Help" "contents contents" "topic contents Contents" \
      "<p>Help for the display checks.</p>" "endtopic" >"$work/program/HELP/$hlp"
  done
  start_program "$work/kestrane-navigator.log"
  main=$(wait_window Kestrane) || fail "the main window did not appear for the navigator checks"
  # Where its client area lies on the screen and in a dump of it (without a
  # manager its border lies off the screen's edges).
  local ox oy
  read -r ox oy < <(at "$main")
  main_dump=($((main_in[0] - (ox < 0 ? -ox : 0))) $((main_in[1] - (oy < 0 ? -oy : 0))))
  read -r -a nav_origin < <(main_client_at)
  read -r -a nav_size < <(main_client_size)
  local login
  login=$(wait_window Login) || fail "the login dialog did not open for the navigator checks"
  wait_keyboard "$login" || fail "the login dialog does not have the keyboard"
  xdotool type --delay 20 "Sam"; xdotool key Tab; xdotool type --delay 20 "Student"; xdotool key Tab
  xdotool type --delay 20 "demo"; xdotool key Return
  wait_gone_id "$login" || fail "the login dialog did not close"
  step "the navigator checks: logged in"
  # Go to Assignments, then the report.
  xdotool mousemove $(nav_point 84 319) click 1
  local picker now
  picker=$(nav_settled)
  xdotool mousemove $(nav_point 521 112) click 1
  # (Until the navigator stands where the picker was.)
  for _ in "${polls[@]}"; do now=$(nav_settled); [[ $now != "$picker" ]] && break; done
  [[ $now != "$picker" ]] || fail "the report did not open from the picker"
}

# Into the report's Try It Out by the Introduction group's menu (Hello,
# Guide, Try It Out): each of Next's clicks from a playing movie cannot be
# told from the movie's own changes, so the walk would not know where it
# landed.
nav_to_try_it_out() {
  step "the navigator checks: to the report's Try It Out"
  local before after
  nav_settled >/dev/null
  before=$(nav_step_digest)
  nav_click $(nav_point "$nav_group_x" "$nav_group_y0") 0
  for _ in "${polls[@]}"; do nav_popup >/dev/null && break; pause 0.05; done
  nav_popup >/dev/null || fail "the Introduction button opened no menu"
  xdotool key Down Down Down Return
  for _ in "${polls[@]}"; do after=$(nav_step_settled); [[ $after != "$before" ]] && break; done
  [[ $after != "$before" ]] || fail "the Introduction menu did not open the report's Try It Out"
}

# Next and Previous, `count` clicks of each when none is lost, held `ms`:
# Next from the first step, Previous from the second (a lost click leaves
# the step, so the next click is the same button again). Prints the count
# of clicks that changed the step.
nav_clicks=0 nav_changed=0
nav_next_previous() {  # <ms> <count>
  local ms=$1 count=$2 changed=0 result i at=a
  for ((i = 0; i < 2 * count; i++)); do
    if [[ $at == a ]]; then
      nav_click $(nav_point "${nav_next[@]}") "$ms"
      result=$(nav_wait_for "$nav_step_a" "$nav_step_b" "$nav_step_a")
    else
      nav_click $(nav_point "${nav_previous[@]}") "$ms"
      result=$(nav_wait_for "$nav_step_a" "$nav_step_b" "$nav_step_b")
    fi
    case $result in
      a | b) (( changed++ )); at=$result ;;
      lost) ;;
      *) snap navigator-other; fail "after click $((i + 1)) (held $ms ms) the Try It Out shows neither of its two steps (see $work/navigator-other.png)" ;;
    esac
  done
  # (Back at the first step for what comes next.)
  if [[ $at == b ]]; then
    nav_click $(nav_point "${nav_previous[@]}") 0
    [[ $(nav_wait_for "$nav_step_a" "$nav_step_b" "$nav_step_b") == a ]] || fail "Previous did not go back to the first step"
  fi
  nav_clicks=$((nav_clicks + 2 * count)) nav_changed=$((nav_changed + changed))
  echo "Next and Previous, $( ((ms)) && echo "held $ms ms" || echo "clicked"): $changed of $((2 * count)) clicks changed the step"
  (( changed == 2 * count ))
}

# Whether the open menu $1 shows an item lit (the highlight's navy).
nav_menu_lit() {
  local lit
  lit=$(nav_ask window-count "$1" 0 0 128)
  [[ $lit =~ ^[0-9]+$ ]] && (( lit > 20 ))
}
# A stage-group button clicked or held: its menu opens and is still open
# once the button is let go; Esc closes it (the step stays as it was).
# The release has been handled once a key sent after it has: Down lights
# the menu's first item, so the menu must show that (not a moment's wait,
# which a slow release would outlast and pass).
nav_group_menu() {  # <group 0-5> <ms>
  local y=$((nav_group_y0 + nav_group_step * $1)) open=0 popup=
  nav_click $(nav_point "$nav_group_x" "$y") "$2"
  for _ in "${polls[@]}"; do popup=$(nav_popup) && break; pause 0.05; done
  local how="no menu opened"
  if [[ -n $popup ]]; then
    xdotool key Down
    how="its menu never showed an item lit"
    for _ in "${polls[@]}"; do
      [[ $(nav_popup) == "$popup" ]] || { how="its menu closed before Down lit an item"; break; }
      nav_menu_lit "$popup" && { open=1; break; }
      pause 0.05
    done
  fi
  (( open )) || echo "stage-group button $1, held $2 ms: $how" >&2
  xdotool key Escape
  for _ in "${polls[@]}"; do nav_popup >/dev/null || break; pause 0.05; done
  return $((1 - open))
}

nav_check_clicks() {
  step "the navigator's clicks"
  nav_step_a=$(nav_step_settled)
  nav_click $(nav_point "${nav_next[@]}") 0
  for _ in "${polls[@]}"; do nav_step_b=$(nav_step_settled); [[ $nav_step_b != "$nav_step_a" ]] && break; done
  [[ $nav_step_b != "$nav_step_a" ]] || fail "Next did not move the Try It Out to its second step"
  snap navigator-second-step
  nav_click $(nav_point "${nav_previous[@]}") 0
  [[ $(nav_wait_for "$nav_step_a" "$nav_step_b" "$nav_step_b") == a ]] || fail "Previous did not move the Try It Out back"
  snap navigator-try-it-out
  local ok=1
  nav_next_previous 0 "$nav_plain_pairs" || ok=0
  for ms in 50 100 300; do nav_next_previous "$ms" "$nav_held_pairs" || ok=0; done
  echo "Next and Previous: $nav_changed of $nav_clicks clicks changed the step (window manager: $manager)"
  local group opened=0 tried=0 ms
  for group in 0 1 2 3 4 5; do
    for ((n = 0; n < nav_group_clicks; n++)); do (( tried++ )); nav_group_menu "$group" 0 && (( opened++ )); done
  done
  echo "stage-group buttons, clicked: $opened of $tried clicks opened the menu and kept it open"
  local held=0 htried=0
  for ms in 50 100 300; do
    for group in 0 1 2 3 4 5; do (( htried++ )); nav_group_menu "$group" "$ms" && (( held++ )); done
  done
  echo "stage-group buttons, held 50 to 300 ms: $held of $htried clicks opened the menu and kept it open"
  (( ok && opened == tried && held == htried )) || fail "clicks were lost (see the counts above)"
}

# ---- Shortcuts -----------------------------------------------------------------

# Sam's folder in the class folder (host path).
nav_user_folder() {
  local f
  f=$(awk -F'\t' '$1=="Student" && $2=="Sam" {print $5}' "$work/class/RECORDS/allusers.dat" | tr -d '\r')
  echo "$work/class/USERS/$f"
}
nav_shortcut_rows=()
nav_shortcut_row() { nav_shortcut_rows+=("$(printf '%-8s %-34s %-22s %s' "$@")"); }
# The files under a folder and their contents, as one line each: a save
# shows as a change (by content, not by file times, which some file systems
# keep in whole seconds).
nav_files() { find "$1" -type f -exec md5sum {} + 2>/dev/null | sort; }
# Polls until the files under folder $1 differ from the listing $2 and
# have settled (the same twice in a row: a save's temporary file renamed
# over the old one).
nav_saved() {
  local now last=
  for _ in "${polls[@]}"; do
    now=$(nav_files "$1")
    [[ $now != "$2" && $now == "$last" ]] && return 0
    last=$now
    pause 0.1
  done
  return 1
}

nav_check_shortcuts() {
  step "the menus' shortcuts"
  local folder files box
  folder=$(nav_user_folder)
  files=$(nav_files "$folder")
  # The Bibliography Maker: New, a book, a title typed in the entry field,
  # Ctrl+S: a new bibliography asks for its name.
  open_menu w; xdotool key b
  for _ in "${polls[@]}"; do box=$(focus_top); [[ -n $box ]] && (( box != main )) && ! nav_popup >/dev/null && break; pause 0.05; done
  pause 0.3
  xdotool key Tab; pause 0.2; xdotool key space
  for _ in "${polls[@]}"; do f=$(focus_top); [[ -n $f ]] && (( f != main && f != box )) && break; pause 0.05; done
  pause 0.2
  xdotool key Return
  for _ in "${polls[@]}"; do has_keyboard && break; pause 0.05; done
  nav_settled >/dev/null
  xdotool type --delay 20 "Keys"
  xdotool key ctrl+s
  local save
  if save=$(wait_window "Save As"); then
    xdotool type --delay 20 "KEYS"; xdotool key Return
    wait_gone "Save As"
    if nav_saved "$folder" "$files"; then nav_shortcut_row Ctrl+S "the Bibliography Maker" "an entry field" saved
    else nav_shortcut_row Ctrl+S "the Bibliography Maker" "an entry field" "NOT SAVED"; fi
  else
    nav_shortcut_row Ctrl+S "the Bibliography Maker" "an entry field" "NOTHING"
  fi
  xdotool key ctrl+F4
  nav_settled >/dev/null
  # The draft: Drafting > Word Processor, a word typed, Ctrl+S (the draft
  # the revising guidelines show next), kept in the student's report folder
  # (which the demo installation does not make).
  mkdir -p "$folder/REPORT"
  nav_click $(nav_point "$nav_group_x" $((nav_group_y0 + 2 * nav_group_step))) 0
  for _ in "${polls[@]}"; do nav_popup >/dev/null && break; pause 0.05; done
  xdotool key Down Down Return
  nav_settled >/dev/null
  # (What the folder holds once the stage has opened: only the typing and
  # the shortcut can change it from here.)
  files=$(nav_files "$folder")
  xdotool type --delay 20 "Keys "
  xdotool key ctrl+s
  if nav_saved "$folder" "$files"; then nav_shortcut_row Ctrl+S "Drafting: Word Processor" "the draft" saved
  else nav_shortcut_row Ctrl+S "Drafting: Word Processor" "the draft" "NOT SAVED"; fi
  # The revising guidelines: Revising > Guidelines; the keyboard in the
  # draft beside them (a click into it), a word typed, Ctrl+S.
  nav_click $(nav_point "$nav_group_x" $((nav_group_y0 + 3 * nav_group_step))) 0
  for _ in "${polls[@]}"; do nav_popup >/dev/null && break; pause 0.05; done
  xdotool key Down Down Return
  nav_settled >/dev/null
  nav_click $(nav_point 400 230) 0
  files=$(nav_files "$folder")
  xdotool type --delay 20 "Keys "
  xdotool key ctrl+s
  if nav_saved "$folder" "$files"; then nav_shortcut_row Ctrl+S "Revising: Guidelines" "the draft" saved
  else nav_shortcut_row Ctrl+S "Revising: Guidelines" "the draft" "NOT SAVED"; fi
  # After the spell check (Guidelines > Spell Checker; every word of the
  # draft is known, so only its closing box shows, closed with Enter) a
  # click into the draft and a word typed reach the draft, not the Show
  # Explanation button: Ctrl+S saves it changed.
  open_menu g; xdotool key s
  local checked= w name
  for _ in "${polls[@]}"; do
    w=$(nav_new_window) && name=$(xdotool getwindowname "$w" 2>/dev/null) && [[ $name != "Check Spelling" ]] && { checked=$w; break; }
    pause 0.05
  done
  [[ -n $checked ]] || fail "the spell check showed no closing box"
  xdotool key Return
  wait_gone_id "$checked" || fail "Enter did not close the spell check's box"
  nav_settled >/dev/null
  nav_click $(nav_point 400 230) 0
  files=$(nav_files "$folder")
  xdotool type --delay 20 "Keys "
  xdotool key ctrl+s
  if nav_saved "$folder" "$files"; then nav_shortcut_row Ctrl+S "Revising: Guidelines" "the draft, spell checked" saved
  else nav_shortcut_row Ctrl+S "Revising: Guidelines" "the draft, spell checked" "NOT SAVED"; fi
  # The word processor: a new document asks for its name.
  open_menu w; xdotool key w
  nav_settled >/dev/null
  xdotool type --delay 20 "Keys"
  xdotool key ctrl+s
  if save=$(wait_window "Save As"); then
    nav_shortcut_row Ctrl+S "the word processor" "the text" "asked for a name"
    xdotool key Escape
    wait_gone "Save As"
  else
    nav_shortcut_row Ctrl+S "the word processor" "the text" "NOTHING"
  fi
  printf '%-8s %-34s %-22s %s\n' key window "the keyboard in" result
  printf '%s\n' "${nav_shortcut_rows[@]}"
  printf '%s\n' "${nav_shortcut_rows[@]}" | grep -q -E 'NOT|NOTHING' && fail "a shortcut did nothing (see the table above)"
  return 0
}

# ---- Closing every window ---------------------------------------------------------

# The main window's menu bar on the screen: x y width height.
nav_menu_bar() {
  local ax ay w h
  read -r ax ay < <(main_client_at)
  read -r w h < <(main_client_size)
  echo "$ax" "$ay" "$w" 18
}
# Whether window $1 stands clear of the main window's menu bar.
nav_clear_of_menus() {
  local x y w h bx by bw bh
  read -r x y < <(at "$1")
  read -r w h < <(size_of "$1")
  read -r bx by bw bh < <(nav_menu_bar)
  (( x >= bx + bw || x + w <= bx || y >= by + bh || y + h <= by ))
}
# A new visible top-level window of the program other than the main window.
nav_new_window() {
  local w
  for _ in "${polls[@]}"; do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      (( w == main )) && continue
      xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && continue
      echo "$w"
      return 0
    done
    pause 0.1
  done
  return 1
}
nav_close_rows=()
# Opens a window by running $2 and closes it with the keys $3 (or a click
# on its close box: "box"); checks its caption, close box and place.
nav_close_one() {  # <what> <opening command> <keys|box>
  local what=$1 opening=$2 how=$3 id
  eval "$opening"
  id=$(nav_new_window) || fail "$what did not open"
  wait_keyboard "$id" || fail "$what does not have the keyboard (it is with $(focus_top))"
  pause 0.3
  nav_clear_of_menus "$id" || fail "$what opened over the main window's menu bar"
  if [[ $manager == none ]]; then
    caption_drawn "$id" active "$what" "caption-$(echo "$what" | tr ' ' '-')" >/dev/null
    nav_close_box_drawn "$id" || fail "$what has no close box in its caption"
  fi
  if [[ $how == box ]]; then
    local x y w h
    read -r x y < <(at "$id")
    read -r w h < <(size_of "$id")
    if [[ $manager == none ]]; then
      xdotool mousemove $((x + w - 4 - 2 - 7)) $((y + 4 + 9)) click 1
    else
      # The manager's close button, at the right end of its title bar (a
      # hand's click: destroying the X window behind the program's back, as
      # `xdotool windowclose` does, is nothing a user can do).
      local left right top
      read -r left right top _ < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
      xdotool mousemove $((x + w + ${right:-0} - 12)) $((y - ${top:-20} / 2 - 1)) click 1
    fi
  else
    xdotool key "$how"
  fi
  wait_gone_id "$id" || fail "$how did not close $what"
  wait_keyboard "$main" || fail "the keyboard did not come back to the main window after $how closed $what"
  nav_close_rows+=("$(printf '%-28s %-10s closed' "$what" "$how")")
}
# The layer's close box (a 16 by 14 button at the caption's right end, with
# a black cross on grey) in window $1's dump.
nav_close_box_drawn() {
  local w h grey black
  xwd -silent -id "$1" >"$work/close-box.xwd"
  read -r w h < <(size_of "$1")
  read -r grey black < <("$py" "$pixels" count "$work/close-box.xwd" $((w - 4 - 2 - 16)) 5 16 14 192 192 192 0 0 0)
  (( grey > 60 && black > 10 ))
}

nav_check_closing() {
  step "closing every window"
  # The help viewer, from Information > Handbook and from the navigator's Help.
  nav_close_one "the handbook" "open_menu i; xdotool key h" alt+F4
  nav_close_one "the handbook" "open_menu i; xdotool key h" Escape
  nav_close_one "the handbook" "open_menu i; xdotool key h" box
  # A message box: a new word processor's question before closing it with
  # a word typed (Esc and Alt+F4 are its Cancel).
  open_menu w; xdotool key w
  nav_settled >/dev/null
  xdotool type --delay 20 "Keys"
  nav_settled >/dev/null
  nav_close_one "a message box" "xdotool key ctrl+F4" Escape
  nav_close_one "a message box" "xdotool key ctrl+F4" alt+F4
  # The word processor's window (an MDI child, the layer's caption with its
  # close box): Ctrl+F4, its changes dropped.
  xdotool key ctrl+F4
  local box
  box=$(nav_new_window) || fail "Ctrl+F4 did not ask about the word processor's changes"
  xdotool key n
  wait_gone_id "$box" || fail "No did not close the word processor's question"
  nav_close_rows+=("$(printf '%-28s %-10s closed' "the word processor's window" ctrl+F4)")
  nav_close_one "the navigator's help" "nav_click \$(nav_point ${nav_help[*]}) 0" alt+F4
  nav_check_media_windows
  printf '%s\n' "${nav_close_rows[@]}"
}

# The pictures and text a window inside the main window covers (client
# rectangle x y w h), as one digest.
nav_area_digest() {  # <x> <y> <w> <h>
  nav_ask window-digest "$main" $((main_in[0] + $1)) $((main_in[1] + 18 + $2)) "$3" "$4"
}
# Polls until the area has shown the same for half a second (five polls):
# the media center draws its thumbnails one by one as they are read, with
# pauses between them on a loaded machine.
nav_area_settled() {
  local a b same=0
  a=$(nav_area_digest "$@")
  for _ in "${polls[@]}"; do
    pause 0.1
    b=$(nav_area_digest "$@")
    if [[ $a == "$b" && $a != - ]]; then (( ++same >= 5 )) && { echo "$a"; return 0; }; else same=0; fi
    a=$b
  done
  echo "$a"
}
# A window inside the main window (a full-size picture, a movie: MDI
# children with the layer's caption and close box in both modes): opened by
# double-clicking a thumbnail of the media center at (tx, ty), standing in
# the client rectangle `area` with its close box at (bx, by); closed with
# the keys or the close box. Closed means the media center shows again
# where it stood, as before it opened.
nav_close_inside() {  # <what> <tx> <ty> <x y w h> <bx> <by> <activate x> <activate y> <ctrl+F4|box>
  local what=$1 tx=$2 ty=$3 area=($4 $5 $6 $7) bx=$8 by=$9 ax=${10} ay=${11} how=${12} before now
  before=$(nav_area_settled "${area[@]}")
  xdotool mousemove $(nav_point "$tx" "$ty") click --repeat 2 --delay 80 1
  for _ in "${polls[@]}"; do now=$(nav_area_digest "${area[@]}"); [[ $now != "$before" ]] && break; pause 0.1; done
  [[ $now != "$before" ]] || fail "$what did not open"
  nav_area_settled "${area[@]}" >/dev/null
  if [[ $how == box ]]; then
    nav_click $(nav_point "$bx" "$by") 0
  else
    # (A click on its caption makes it the active window, as a hand does.)
    nav_click $(nav_point "$ax" "$ay") 0
    pause 0.3
    xdotool key "$how"
  fi
  for _ in "${polls[@]}"; do now=$(nav_area_settled "${area[@]}"); [[ $now == "$before" ]] && break; done
  [[ $now == "$before" ]] || { snap "not-closed-$how"; fail "$how did not close $what (see $work/not-closed-$how.png)"; }
  nav_close_rows+=("$(printf '%-28s %-10s closed' "$what" "$how")")
}
nav_check_media_windows() {
  # Information > Media Center opens at its pictures.
  open_menu i; xdotool key m
  nav_settled >/dev/null
  # A full-size picture (the first thumbnail), over the right of the screen.
  nav_close_inside "a full-size picture" 480 194 352 30 270 290 628 13 500 13 ctrl+F4
  nav_close_inside "a full-size picture" 480 194 352 30 270 290 628 13 500 13 box
  # A movie (the first interview), at the top right: the movie driver's
  # window with a caption and close box, not an MDI child, so Ctrl+F4 is
  # the media center's.
  nav_click $(nav_point 265 182) 0
  nav_settled >/dev/null
  nav_close_inside "a movie" 480 194 476 20 150 100 626 11 540 11 box
}

navigator_checks() {
  step "the navigator, shortcuts and closing windows"
  cd "$work/program"
  nav_pixels_start
  nav_start
  nav_to_try_it_out
  nav_check_clicks
  nav_check_shortcuts
  nav_check_closing
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null
  return 0
}

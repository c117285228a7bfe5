# The display suite's text-fit check, sourced by display_test.sh and run on
# the desk the walk ends on (it uses the suite's helpers and variables).
#
# The reference program measures the text of the screens a student walks
# first, the desk and the assignment picker, against the rectangles it is
# drawn in (platform/testing/TextFit.h: every run of text of every window,
# cut by its window's edge or clipping rectangle, covered by a window over
# it, or drawn over other text), and writes what does not fit to
# fit-<screen>.txt. Here each list must be empty, and the screen must show
# what was measured: the desk is compared with its headless picture by the
# suite's walk; the picker, reached by clicking "Go to Assignments" where
# the reference program found the button, is compared here, pixel for
# pixel, with the picture taken where its text was measured.
# (The lesson stages are measured by the headless all-stages walk; their
# movies and sounds play on a real screen, so their pixels cannot be
# compared here.)
text_fit_check() {
  [[ -n $reference ]] || { echo "text fit: not checked (no headless measures)"; return 0; }
  local name
  for name in desk picker; do
    [[ -f $reference/fit-$name.txt ]] || fail "text fit: the $name was not measured (no fit-$name.txt)"
    if [[ -s $reference/fit-$name.txt ]]; then
      cat "$reference/fit-$name.txt"
      fail "text fit: text on the $name is cut or overlaps other text (above)"
    fi
  done
  local ax ay mw mh bx by ox oy
  read -r ax ay < <(main_client_at)
  read -r mw mh < <(main_client_size)
  read -r _ bx by <"$reference/fit-places.txt"
  [[ -n $by ]] || fail "text fit: no place of the \"Go to Assignments\" button in fit-places.txt"
  xdotool mousemove $((ax + bx)) $((ay + by)) click 1
  # Away from the hot spots, so no hint or tooltip changes the screen.
  xdotool mousemove $((ax + mw - 2)) $((ay + mh - 2))
  # (Where the client area lies in a dump of the main window, as for the desk.)
  read -r ox oy < <(at "$main")
  local dx=$((main_in[0] - (ox < 0 ? -ox : 0))) dy=$((main_in[1] - (oy < 0 ? -oy : 0)))
  for _ in "${polls[@]}"; do
    xwd -silent -id "$main" >"$work/fit-picker.xwd"
    same_as_reference "$work/fit-picker.xwd" fit-picker.png "$dx" $((dy + 18)) 0 >/dev/null && break
    pause 0.1
  done
  last_comparison ||
    fail "text fit: the picker on the screen differs from the picture its text was measured on (see $work/fit-picker.png)"
  echo "text fit: nothing cut or overlapping on the desk and the picker, and the screen shows them as measured"
}

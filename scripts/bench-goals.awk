# Every figure that has a goal, beside its goal, from the figures that
# scripts/bench-figures.sh collected; each one that misses it is flagged.
#   awk -f scripts/bench-goals.awk GOALS FIGURES
# GOALS: one goal a line, "section;;figure;;measure;;at most;;unit;;why":
#   section  the "### " title the figure is printed under
#   figure   a regular expression for the benchmark's name (its first column)
#   measure  "time" (Google Benchmark's Time, in the unit given), a counter's
#            name, or, in the sections written by the script itself,
#            "startup" (a one-pixel start-up's CPU, s; the mean of its runs),
#            "rss" or "tick" (a turbo run's peak RSS or longest tick over the
#            paced run's of the same level)
#   at most  the goal; unit: how the figure is shown (ms, us, s, x, MB, ...)
#   why      what the figure is known to rest on, shown when it misses
# Lines starting with # are comments.

function tonum(text,   n, suffix) {
    sub(/\/s$/, "", text)
    n = text + 0
    suffix = substr(text, length(text), 1)
    if (suffix == "k") n *= 1e3
    else if (suffix == "M") n *= 1e6
    else if (suffix == "G") n *= 1e9
    else if (suffix == "m") n *= 1e-3
    else if (suffix == "u") n *= 1e-6
    return n
}
function inunit(value, from, to,   ns) {
    ns = value
    if (from == "us") ns = value * 1e3
    else if (from == "ms") ns = value * 1e6
    else if (from == "s") ns = value * 1e9
    if (to == "us") return ns / 1e3
    if (to == "ms") return ns / 1e6
    if (to == "s") return ns / 1e9
    return ns
}
# A counter's value on a figure's line; its name may hold spaces
# ("allocs/later kill").
function counter(line, name,   p, rest, r) {
    p = index(line, " " name "=")
    if (!p) return ""
    rest = substr(line, p + length(name) + 2)
    split(rest, r, " ")
    return tonum(r[1])
}
function show(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 10 ? sprintf("%.1f", v) : sprintf("%.3g", v) }
function report(i, name, value, extra) {
    found[i] = 1
    line = "- " name ": " show(value) unit[i] " (goal at most " goal[i] unit[i] ")"
    if (value <= goal[i] + 0) line = line ": met"
    else line = line ": **missed**" (why[i] != "" ? "; " why[i] : "")
    lines[++count] = line extra
}

BEGIN { FS = ";;" }
NR == FNR {
    if ($0 ~ /^#/ || NF < 5) next
    goals++
    section[goals] = $1; figure[goals] = $2; measure[goals] = $3; goal[goals] = $4; unit[goals] = $5; why[goals] = $6
    if (unit[goals] == "x") unit[goals] = " x"
    else if (unit[goals] != "") unit[goals] = " " unit[goals]
    next
}
/^### / { title = substr($0, 5); next }
/^drawn into one pixel: / {
    split($0, f, " ")
    startup[title] += f[5] + f[8]
    startups[title]++
    next
}
/^(camp|town), (paced|turbo): / {
    level = $0; sub(/,.*/, "", level)
    kind = ($0 ~ /turbo/) ? "turbo" : "paced"
    t = $0; sub(/.*longest tick /, "", t); sub(/ ms.*/, "", t)
    r = $0; sub(/.*peak RSS /, "", r); sub(/ MB.*/, "", r)
    tick[title, level, kind] = t + 0; rss[title, level, kind] = r + 0; levels[title, level] = 1
    next
}
/^BM_/ {
    nf = split($0, f, " ")
    for (i = 1; i <= goals; i++) {
        if (section[i] != title || f[1] !~ figure[i]) continue
        if (measure[i] == "time") { report(i, f[1], inunit(f[2], f[3], substr(unit[i], 2)), ""); continue }
        v = counter($0, measure[i])
        if (v == "") continue
        extra = ""
        # The enciphered reads beside their floor: what the page format's
        # decipher alone costs, and how far above it the read is.
        fl = counter($0, "floor_ratio"); ab = counter($0, "above_floor")
        if (measure[i] == "ratio" && fl != "" && ab != "")
            extra = "; the decipher alone (AES-128-CBC, fixed by the page format) puts the floor at " show(fl) \
                    " x, and the read is " show(ab) " x that floor"
        report(i, f[1] " " measure[i], v, extra)
    }
}
END {
    for (i = 1; i <= goals; i++) {
        if (measure[i] == "startup" && startups[section[i]])
            report(i, "start-up work drawn into one pixel, CPU (mean of " startups[section[i]] ")",
                   startup[section[i]] / startups[section[i]], "")
        if (measure[i] != "rss" && measure[i] != "tick") continue
        for (key in levels) {
            split(key, k, SUBSEP)
            if (k[1] != section[i] || k[2] !~ figure[i]) continue
            if (measure[i] == "rss" && rss[k[1], k[2], "paced"] > 0)
                report(i, k[2] " under --turbo, peak RSS over the paced run's (" rss[k[1], k[2], "turbo"] " MB against " \
                       rss[k[1], k[2], "paced"] " MB)", rss[k[1], k[2], "turbo"] / rss[k[1], k[2], "paced"], "")
            if (measure[i] == "tick" && tick[k[1], k[2], "paced"] > 0)
                report(i, k[2] " under --turbo, longest tick over the paced run's (" tick[k[1], k[2], "turbo"] " ms against " \
                       tick[k[1], k[2], "paced"] " ms)", tick[k[1], k[2], "turbo"] / tick[k[1], k[2], "paced"], "")
        }
    }
    for (i = 1; i <= goals; i++)
        if (!found[i]) lines[++count] = "- " section[i] " " figure[i] " " measure[i] ": **not in this run** (goal at most " goal[i] unit[i] ")"
    missed = 0
    for (n = 1; n <= count; n++) if (lines[n] ~ /\*\*(missed|not in this run)\*\*/) missed++
    print "### Against the goals"
    print ""
    printf "%d of %d figures with a goal miss it (or were not measured); the rest are met. Figures not\n", missed, count
    print "listed have no goal of their own."
    print ""
    for (n = 1; n <= count; n++) print lines[n]
    print ""
}

# Figures of the start-up bench, from the probe's lines "ms-to-map ms-to-paint kB peak-kB",
# one line a round, in files of the same rounds (plain awk: mawk has no asort).
#   awk -v col=N -f stats.awk FILE            -> "median q1 q3" of column N
#   awk -v col=N -f stats.awk GAME REFERENCE  -> "median lo hi ratio-of-medians": the median
#       of the rounds' ratios GAME / REFERENCE, its 95 % confidence interval, and the ratio of
#       the two medians
# A ratio taken within each round weighs a moment of a busy machine on both programs alike,
# and the interval needs no assumption about the shape of the times: it is the pair of order
# statistics of the ratios that holds the median with 95 % confidence (binomial, p = 1/2).

function trie(v, n,    i, j, x) {
    for (i = 2; i <= n; i++) {
        x = v[i]
        for (j = i - 1; j >= 1 && v[j] > x; j--)
            v[j + 1] = v[j]
        v[j + 1] = x
    }
}

# The quantile q of the n sorted values, interpolated between the two nearest.
function quantile(v, n, q,    h, b) {
    if (n == 1)
        return v[1]
    h = (n - 1) * q + 1
    b = int(h)
    return b >= n ? v[n] : v[b] + (h - b) * (v[b + 1] - v[b])
}

# The rank k of the interval [v[k], v[n + 1 - k]]: the largest k with P(X < k) <= 2.5 %,
# X ~ Binomial(n, 1/2); 0 when there are too few rounds for one.
function rang(n,    p, cumul, k) {
    p = 0.5 ^ n
    cumul = 0
    for (k = 0; k < n; k++) {
        if (cumul + p > 0.025)
            break
        cumul += p
        p = p * (n - k) / (k + 1)
    }
    return k
}

FNR == 1 { fichier++ }
fichier == 1 { a[++na] = $col }
fichier == 2 { b[++nb] = $col }

END {
    if (fichier == 1) {
        trie(a, na)
        printf "%.1f %.1f %.1f\n", quantile(a, na, 0.5), quantile(a, na, 0.25),
            quantile(a, na, 0.75)
        exit
    }
    n = na < nb ? na : nb
    for (i = 1; i <= n; i++)
        r[i] = a[i] / b[i]
    trie(r, n)
    trie(a, na)
    trie(b, nb)
    k = rang(n)
    if (k < 1)
        printf "%.3f - - %.3f\n", quantile(r, n, 0.5), quantile(a, na, 0.5) / quantile(b, nb, 0.5)
    else
        printf "%.3f %.3f %.3f %.3f\n", quantile(r, n, 0.5), r[k], r[n + 1 - k],
            quantile(a, na, 0.5) / quantile(b, nb, 0.5)
}

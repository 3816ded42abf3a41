# Makes the expected values of the q-value unit test (correction/qvalue_test.cpp) with
# R's qvalue package (Debian r-bioc-qvalue). Run from this folder:
#   Rscript make_expected.R
# Stored vectors: NAME.p.gz, one p-value a line; expected values: NAME.q.gz, whose first
# lines are "pi0 smoother X", "pi0 bootstrap X", "below smoother N" and "below bootstrap
# N" (q-values below 0.05), then "INDEX QSMOOTHER QBOOTSTRAP" (1-based index). The two
# largest vectors are not stored but made by a formula that the test repeats exactly;
# their q-values are given at every 997th index.
suppressMessages(library(qvalue))

expected <- function(name, p, every = 1) {
  s <- qvalue(p, pi0.method = "smoother")
  b <- qvalue(p, pi0.method = "bootstrap")
  idx <- seq(1, length(p), by = every)
  con <- gzfile(paste0(name, ".q.gz"), "w")
  writeLines(c(sprintf("pi0 smoother %.17g", s$pi0), sprintf("pi0 bootstrap %.17g", b$pi0),
               sprintf("below smoother %d", sum(s$qvalues < 0.05)),
               sprintf("below bootstrap %d", sum(b$qvalues < 0.05)),
               sprintf("%d %.12g %.12g", idx, s$qvalues[idx], b$qvalues[idx])), con)
  close(con)
}

stored <- function(name, p) {
  p <- as.numeric(sprintf("%.10g", p))  # the values exactly as written
  con <- gzfile(paste0(name, ".p.gz"), "w")
  writeLines(sprintf("%.10g", p), con)
  close(con)
  expected(name, p)
}

# Alternatives: small p-values from a beta(0.2, 4).
mixture <- function(n, pi0) {
  null <- round(n * pi0)
  sample(c(runif(null), rbeta(n - null, 0.2, 4)))
}

set.seed(20240117)
stored("n10", c(runif(9) * 0.5, 0.97))
stored("uniform1000", runif(1000))
for (pi0 in c(0.3, 0.5, 0.8, 0.95)) stored(sprintf("mix%02d", round(pi0 * 100)), mixture(2000, pi0))
stored("ties5000", round(mixture(5000, 0.6), 2))
ones <- mixture(2000, 0.7)
ones[sample(2000, 200)] <- 1
stored("ones2000", ones)

# The formula vectors: u on a grid visited by a multiplier modulo a prime; every tenth
# (every third for 100,000) a strong alternative u^6.
formula <- function(m, every) {
  i <- 1:m
  u <- ((i * 7919) %% 1000003 + 0.5) / 1000003
  ifelse(i %% every == 0, u * u * u * u * u * u, u)
}
expected("formula100000", formula(100000, 3), 997)
expected("formula1000000", formula(1000000, 10), 997)

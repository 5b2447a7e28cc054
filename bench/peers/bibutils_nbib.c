/* The NBIB (PubMed MEDLINE) reader of the bibutils library over one file: the peer of the NLM
 * import in bench/run.sh. Prints the number of references read. */
#include <bibutils/bibutils.h>
#include <stdio.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: bibutils_nbib FILE\n");
        return 2;
    }
    FILE *in = fopen(argv[1], "r");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    param p;
    bibl b;
    bibl_initparams(&p, BIBL_NBIBIN, BIBL_MODSOUT, "bibutils_nbib");
    bibl_init(&b);
    int status = bibl_read(&b, in, argv[1], &p);
    fclose(in);
    if (status != BIBL_OK) {
        fprintf(stderr, "bibl_read failed: %d\n", status);
        return 1;
    }
    printf("%ld\n", b.n);
    bibl_free(&b);
    bibl_freeparams(&p);
    return 0;
}

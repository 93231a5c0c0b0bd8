/* The rule-set-0 lexicon's image (LexiconImage.h) as spell_lexicon_builder wrote it at build
   time, NOLVAR_LEXICON_IMAGE being its path: read-only data of the program, mapped from its
   file and read in place. Page-aligned, its sections keep the alignment they were laid out with. */
        .section .rodata.nolvar_prebuilt_lexicon, "a"
        .balign 4096
        .globl nolvar_prebuilt_lexicon
        .hidden nolvar_prebuilt_lexicon
        .type nolvar_prebuilt_lexicon, @object
nolvar_prebuilt_lexicon:
        .incbin NOLVAR_LEXICON_IMAGE
nolvar_prebuilt_lexicon_end:
        .size nolvar_prebuilt_lexicon, nolvar_prebuilt_lexicon_end - nolvar_prebuilt_lexicon

/* Its size in bytes. */
        .balign 8
        .globl nolvar_prebuilt_lexicon_size
        .hidden nolvar_prebuilt_lexicon_size
        .type nolvar_prebuilt_lexicon_size, @object
nolvar_prebuilt_lexicon_size:
        .quad nolvar_prebuilt_lexicon_end - nolvar_prebuilt_lexicon
        .size nolvar_prebuilt_lexicon_size, 8

        .section .note.GNU-stack, "", @progbits

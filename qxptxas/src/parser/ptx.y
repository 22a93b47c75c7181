/* PTX grammar: PTX modules, declarations, functions, entries, operands and
 * every accepted instruction form, each reporting to the parser State. */

%code requires {
/* Included inside namespace ptx: only declarations, no headers. */
}

%code {
int yylex(YYSTYPE* yylval, YYLTYPE* yylloc, parser::PTXLexer& lexer,
          parser::PTXParser::State& state);
void yyerror(YYLTYPE* yylloc, parser::PTXLexer& lexer, parser::PTXParser::State& state,
             const char* message);

/* A failing State operation must not unwind through the generated parser,
 * whose stacks and message buffer would leak: record it and abort. */
#define PTX_GRAMMAR_ACTION(...)                               \
  do {                                                        \
    try {                                                     \
      __VA_ARGS__                                             \
    } catch (...) {                                           \
      state.RecordException(std::current_exception());        \
      YYABORT;                                                \
    }                                                         \
  } while (0)
}

%define api.pure full
%locations
%define parse.error verbose
%define parse.trace
%param {parser::PTXLexer& lexer} {parser::PTXParser::State& state}

%token YYEOF 0 "$end"
%token TOKEN_LABEL 258
%token TOKEN_IDENTIFIER 259
%token TOKEN_STRING 260
%token TOKEN_INV_PREDICATE_IDENTIFIER 261
%token TOKEN_PREDICATE_IDENTIFIER 262
%token OPCODE_ABS 263
%token OPCODE_ACTIVEMASK 264
%token OPCODE_ADD 265
%token OPCODE_ADDC 266
%token OPCODE_ALLOCA 267
%token OPCODE_AND 268
%token OPCODE_ATOM 269
%token OPCODE_BAR 270
%token OPCODE_BARRIER 271
%token OPCODE_BFE 272
%token OPCODE_BFI 273
%token OPCODE_BFIND 274
%token OPCODE_BRA 275
%token OPCODE_BREV 276
%token OPCODE_BRKPT 277
%token OPCODE_BRX 278
%token OPCODE_CALL 279
%token OPCODE_CLZ 280
%token OPCODE_CNOT 281
%token OPCODE_COPYSIGN 282
%token OPCODE_COS 283
%token OPCODE_CP 284
%token OPCODE_CVT 285
%token OPCODE_CVTA 286
%token OPCODE_DIV 287
%token OPCODE_DP2A 288
%token OPCODE_DP4A 289
%token OPCODE_EX2 290
%token OPCODE_EXIT 291
%token OPCODE_FENCE 292
%token OPCODE_FMA 293
%token OPCODE_FNS 294
%token OPCODE_ISSPACEP 295
%token OPCODE_ISTYPEP 296
%token OPCODE_LD 297
%token OPCODE_LDMATRIX 298
%token OPCODE_LDU 299
%token OPCODE_LG2 300
%token OPCODE_LOP3 301
%token OPCODE_MAD 302
%token OPCODE_MADC 303
%token OPCODE_MAD24 304
%token OPCODE_MATCH 305
%token OPCODE_MAX 306
%token OPCODE_MBARRIER 307
%token OPCODE_MEMBAR 308
%token OPCODE_MIN 309
%token OPCODE_MMA 310
%token OPCODE_MOV 311
%token OPCODE_MUL 312
%token OPCODE_MUL24 313
%token OPCODE_NANOSLEEP 314
%token OPCODE_NEG 315
%token OPCODE_NOT 316
%token OPCODE_OR 317
%token OPCODE_POPC 318
%token OPCODE_PREFETCH 319
%token OPCODE_PREFETCHU 320
%token OPCODE_PRMT 321
%token OPCODE_RCP 322
%token OPCODE_RED 323
%token OPCODE_REDUX 324
%token OPCODE_REM 325
%token OPCODE_RET 326
%token OPCODE_RSQRT 327
%token OPCODE_SAD 328
%token OPCODE_SELP 329
%token OPCODE_SET 330
%token OPCODE_SETP 331
%token OPCODE_SHF 332
%token OPCODE_SHFL 333
%token OPCODE_SHL 334
%token OPCODE_SHR 335
%token OPCODE_SIN 336
%token OPCODE_SLCT 337
%token OPCODE_SQRT 338
%token OPCODE_ST 339
%token OPCODE_STACKSAVE 340
%token OPCODE_STACKRESTORE 341
%token OPCODE_SUB 342
%token OPCODE_SUBC 343
%token OPCODE_SULD 344
%token OPCODE_SUQ 345
%token OPCODE_SURED 346
%token OPCODE_SUST 347
%token OPCODE_TANH 348
%token OPCODE_TESTP 349
%token OPCODE_TEX 350
%token OPCODE_TLD4 351
%token OPCODE_TRAP 352
%token OPCODE_TXQ 353
%token OPCODE_VOTE 354
%token OPCODE_WMMA 355
%token OPCODE_XOR 356
%token OPCODE_VABSDIFF 357
%token OPCODE_VABSDIFF2 358
%token OPCODE_VABSDIFF4 359
%token OPCODE_VADD 360
%token OPCODE_VADD2 361
%token OPCODE_VADD4 362
%token OPCODE_VAVRG2 363
%token OPCODE_VAVRG4 364
%token OPCODE_VMAD 365
%token OPCODE_VMAX 366
%token OPCODE_VMAX2 367
%token OPCODE_VMAX4 368
%token OPCODE_VMIN 369
%token OPCODE_VMIN2 370
%token OPCODE_VMIN4 371
%token OPCODE_VSET 372
%token OPCODE_VSET2 373
%token OPCODE_VSET4 374
%token OPCODE_VSHL 375
%token OPCODE_VSHR 376
%token OPCODE_VSUB 377
%token OPCODE_VSUB2 378
%token OPCODE_VSUB4 379
%token TOKEN_ADDRESS_SIZE 380
%token TOKEN_ALIAS 381
%token TOKEN_BRANCH_TARGETS 382
%token TOKEN_CALL_PROTOTYPE 383
%token TOKEN_CALL_TARGETS 384
%token TOKEN_COMMON 385
%token TOKEN_DWARF 386
%token TOKEN_ENTRY 387
%token TOKEN_EXTERN 388
%token TOKEN_FILE 389
%token TOKEN_FUNCTION 390
%token TOKEN_LOC 391
%token TOKEN_MAXNCTAPERSM 392
%token TOKEN_MAXNREG 393
%token TOKEN_MAXNTID 394
%token TOKEN_MINNCTAPERSM 395
%token TOKEN_NORETURN 396
%token TOKEN_PRAGMA 397
%token TOKEN_REQNTID 398
%token TOKEN_SECTION 399
%token TOKEN_TARGET 400
%token TOKEN_VERSION 401
%token TOKEN_VISIBLE 402
%token TOKEN_WEAK 403
%token TOKEN_CONST 404
%token TOKEN_GLOBAL 405
%token TOKEN_LOCAL 406
%token TOKEN_PARAM 407
%token TOKEN_REG 408
%token TOKEN_SHARED 409
%token TOKEN_TEX 410
%token TOKEN_S2 411
%token TOKEN_S4 412
%token TOKEN_S8 413
%token TOKEN_S16 414
%token TOKEN_S32 415
%token TOKEN_S64 416
%token TOKEN_U2 417
%token TOKEN_U4 418
%token TOKEN_U8 419
%token TOKEN_U16 420
%token TOKEN_U32 421
%token TOKEN_U64 422
%token TOKEN_B1 423
%token TOKEN_B8 424
%token TOKEN_B16 425
%token TOKEN_B32 426
%token TOKEN_B64 427
%token TOKEN_PRED 428
%token TOKEN_F16 429
%token TOKEN_F16X2 430
%token TOKEN_F32 431
%token TOKEN_F64 432
%token TOKEN_BF16 433
%token TOKEN_BF16X2 434
%token TOKEN_TF32 435
%token TOKEN_B0 436
%token TOKEN_B2 437
%token TOKEN_B3 438
%token TOKEN_H0 439
%token TOKEN_H1 440
%token TOKEN_NULL 441
%token TOKEN_RN 442
%token TOKEN_RNA 443
%token TOKEN_RM 444
%token TOKEN_RZ 445
%token TOKEN_RP 446
%token TOKEN_RNI 447
%token TOKEN_RMI 448
%token TOKEN_RZI 449
%token TOKEN_RPI 450
%token TOKEN_CTA 451
%token TOKEN_GL 452
%token TOKEN_GPU 453
%token TOKEN_SYS 454
%token TOKEN_X 455
%token TOKEN_Y 456
%token TOKEN_Z 457
%token TOKEN_W 458
%token TOKEN_R 459
%token TOKEN_G 460
%token TOKEN_B 461
%token TOKEN_A 462
%token TOKEN_EQ 463
%token TOKEN_NE 464
%token TOKEN_LT 465
%token TOKEN_LE 466
%token TOKEN_GT 467
%token TOKEN_GE 468
%token TOKEN_LO 469
%token TOKEN_LS 470
%token TOKEN_HI 471
%token TOKEN_HS 472
%token TOKEN_EQU 473
%token TOKEN_NEU 474
%token TOKEN_LTU 475
%token TOKEN_LEU 476
%token TOKEN_GTU 477
%token TOKEN_GEU 478
%token TOKEN_NUM 479
%token TOKEN_NAN 480
%token TOKEN_CA 481
%token TOKEN_CG 482
%token TOKEN_CS 483
%token TOKEN_CV 484
%token TOKEN_LU 485
%token TOKEN_WB 486
%token TOKEN_WT 487
%token TOKEN_NC 488
%token TOKEN_AND 489
%token TOKEN_OR 490
%token TOKEN_XOR 491
%token TOKEN_MIN 492
%token TOKEN_MAX 493
%token TOKEN_DEC 494
%token TOKEN_INC 495
%token TOKEN_ADD 496
%token TOKEN_CAS 497
%token TOKEN_EXCH 498
%token TOKEN_RELAXED 499
%token TOKEN_ACQUIRE 500
%token TOKEN_RELEASE 501
%token TOKEN_ACQ_REL 502
%token TOKEN_FINITE 503
%token TOKEN_INFINITE 504
%token TOKEN_NUMBER 505
%token TOKEN_NOT_A_NUMBER 506
%token TOKEN_NORMAL 507
%token TOKEN_SUBNORMAL 508
%token TOKEN_UP 509
%token TOKEN_DOWN 510
%token TOKEN_BFLY 511
%token TOKEN_IDX 512
%token TOKEN_F4E 513
%token TOKEN_B4E 514
%token TOKEN_RC8 515
%token TOKEN_ECL 516
%token TOKEN_ECR 517
%token TOKEN_RC16 518
%token TOKEN_1D 519
%token TOKEN_2D 520
%token TOKEN_3D 521
%token TOKEN_A1D 522
%token TOKEN_A2D 523
%token TOKEN_CUBE 524
%token TOKEN_ACUBE 525
%token TOKEN_2DMS 526
%token TOKEN_A2DMS 527
%token TOKEN_WIDTH 528
%token TOKEN_DEPTH 529
%token TOKEN_HEIGHT 530
%token TOKEN_CHANNEL_DATA_TYPE 531
%token TOKEN_CHANNEL_ORDER 532
%token TOKEN_NORMALIZED_COORDS 533
%token TOKEN_ARRAY_SIZE 534
%token TOKEN_NUM_MIPMAP_LEVELS 535
%token TOKEN_NUM_SAMPLES 536
%token TOKEN_MEMORY_LAYOUT 537
%token TOKEN_FORCE_UNNORMALIZED_COORDS 538
%token TOKEN_FILTER_MODE 539
%token TOKEN_ADDR_MODE_0 540
%token TOKEN_ADDR_MODE_1 541
%token TOKEN_ADDR_MODE_2 542
%token TOKEN_M8N8 543
%token TOKEN_M8N8K4 544
%token TOKEN_M8N8K16 545
%token TOKEN_M8N8K32 546
%token TOKEN_M8N8K128 547
%token TOKEN_M8N32K16 548
%token TOKEN_M16N8K4 549
%token TOKEN_M16N8K8 550
%token TOKEN_M16N8K16 551
%token TOKEN_M16N8K32 552
%token TOKEN_M16N8K64 553
%token TOKEN_M16N8K128 554
%token TOKEN_M16N8K256 555
%token TOKEN_M16N16K8 556
%token TOKEN_M16N16K16 557
%token TOKEN_M32N8K16 558
%token TOKEN_ABS 559
%token TOKEN_ALIGN 560
%token TOKEN_ALIGNED 561
%token TOKEN_ALL 562
%token TOKEN_ANY 563
%token TOKEN_APPROX 564
%token TOKEN_ARRIVE 565
%token TOKEN_ARRIVE_DROP 566
%token TOKEN_ASYNC 567
%token TOKEN_BALLOT 568
%token TOKEN_BASE 569
%token TOKEN_BYTE 570
%token TOKEN_C 571
%token TOKEN_CARRY 572
%token TOKEN_CLAMP 573
%token TOKEN_COL 574
%token TOKEN_COMMIT_GROUP 575
%token TOKEN_D 576
%token TOKEN_FTZ 577
%token TOKEN_FULL 578
%token TOKEN_GENERIC 579
%token TOKEN_GRAD 580
%token TOKEN_INIT 581
%token TOKEN_INVAL 582
%token TOKEN_L 583
%token TOKEN_L1 584
%token TOKEN_L2 585
%token TOKEN_LEVEL 586
%token TOKEN_LOAD 587
%token TOKEN_MASK 588
%token TOKEN_MBARRIER 589
%token TOKEN_MMA 590
%token TOKEN_NOCOMPLETE 591
%token TOKEN_NOFTZ 592
%token TOKEN_NOINC 593
%token TOKEN_P 594
%token TOKEN_PACK 595
%token TOKEN_PARITY 596
%token TOKEN_PENDING_COUNT 597
%token TOKEN_PO 598
%token TOKEN_POPC 599
%token TOKEN_PTR 600
%token TOKEN_RED 601
%token TOKEN_RELU 602
%token TOKEN_ROW 603
%token TOKEN_QUAD 604
%token TOKEN_SAMPLERREF 605
%token TOKEN_SAT 606
%token TOKEN_SATFINITE 607
%token TOKEN_SC 608
%token TOKEN_SHIFT_AMOUNT 609
%token TOKEN_SHR7 610
%token TOKEN_SHR15 611
%token TOKEN_SP 612
%token TOKEN_STORE 613
%token TOKEN_SURFREF 614
%token TOKEN_SYNC 615
%token TOKEN_TEST_WAIT 616
%token TOKEN_TEXREF 617
%token TOKEN_TO 618
%token TOKEN_TRANS 619
%token TOKEN_TRAP 620
%token TOKEN_UNI 621
%token TOKEN_UPPER_NAN 622
%token TOKEN_V2 623
%token TOKEN_V4 624
%token TOKEN_VOLATILE 625
%token TOKEN_WAIT_ALL 626
%token TOKEN_WAIT_GROUP 627
%token TOKEN_WARP 628
%token TOKEN_WIDE 629
%token TOKEN_WRAP 630
%token TOKEN_X1 631
%token TOKEN_X2 632
%token TOKEN_X4 633
%token TOKEN_XORSIGN 634
%token TOKEN_ZERO 635
%token TOKEN_4BYTE 636
%token PREPROCESSOR_DEFINE 637
%token PREPROCESSOR_ELSE 638
%token PREPROCESSOR_ENDIF 639
%token PREPROCESSOR_FILE 640
%token PREPROCESSOR_IF 641
%token PREPROCESSOR_IFDEF 642
%token PREPROCESSOR_INCLUDE 643
%token PREPROCESSOR_LINE 644
%token TOKEN_DECIMAL_CONSTANT 645
%token TOKEN_UNSIGNED_DECIMAL_CONSTANT 646
%token TOKEN_SINGLE_CONSTANT 647
%token TOKEN_DOUBLE_CONSTANT 648

%start statements

%%

statements
    : statement
    | statements statement
    ;

statement
    : nonEntryDef { PTX_GRAMMAR_ACTION(state.StatementEnd(@1);); }
    | initDef
    | functionDecl
    | entryDef
    | functionDef
    ;

nonEntryDef
    : preprocessor { PTX_GRAMMAR_ACTION(state.Preprocessor(static_cast<int>($1.value), @1);); }
    | version
    | target
    | addressSize
    | fileDef
    | registerDef
    | globalSharedDef
    | globalLocalDef
    | samplerDef
    | surfaceDef
    | textureDef
    ;

preprocessor
    : PREPROCESSOR_DEFINE
    | PREPROCESSOR_ELSE
    | PREPROCESSOR_ENDIF
    | PREPROCESSOR_FILE
    | PREPROCESSOR_IF
    | PREPROCESSOR_IFDEF
    | PREPROCESSOR_INCLUDE
    | PREPROCESSOR_LINE
    ;

version
    : TOKEN_VERSION TOKEN_DOUBLE_CONSTANT { PTX_GRAMMAR_ACTION(state.Version($2.double_float, @2);); }
    ;

targetId
    : identifier { PTX_GRAMMAR_ACTION(state.TargetId(std::string($1.text), @1);); }
    ;

targetIdList
    : targetId
    | targetIdList ',' targetId
    ;

target
    : TOKEN_TARGET targetIdList { PTX_GRAMMAR_ACTION(state.Target();); }
    ;

addressSize
    : TOKEN_ADDRESS_SIZE TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.AddressSize(state.IntConstant($2, @2), @2);); }
    ;

optTsSize
    : %empty
    | ',' TOKEN_DECIMAL_CONSTANT ',' TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.TimestampSize($2.value, $4.value);); }
    ;

fileDef
    : TOKEN_FILE TOKEN_DECIMAL_CONSTANT TOKEN_STRING optTsSize { PTX_GRAMMAR_ACTION(state.FileDefine(state.IntConstant($2, @2), std::string($3.text));); }
    ;

identifier
    : '_'
    | TOKEN_IDENTIFIER
    | opcode
    ;

optIdentifier
    : %empty
    | identifier
    ;

identifierList
    : identifier { PTX_GRAMMAR_ACTION(state.IdentifierList(std::string($1.text));); }
    | identifierList ',' identifier { PTX_GRAMMAR_ACTION(state.IdentifierList2(std::string($3.text));); }
    ;

dataTypeId
    : TOKEN_U8
    | TOKEN_U16
    | TOKEN_U32
    | TOKEN_U64
    | TOKEN_S8
    | TOKEN_S16
    | TOKEN_S32
    | TOKEN_S64
    | TOKEN_B8
    | TOKEN_B16
    | TOKEN_B32
    | TOKEN_B64
    | TOKEN_F16
    | TOKEN_F16X2
    | TOKEN_F32
    | TOKEN_F64
    | TOKEN_BF16
    | TOKEN_BF16X2
    | TOKEN_TF32
    | TOKEN_PRED
    ;

dataType
    : dataTypeId { PTX_GRAMMAR_ACTION(state.DataType(static_cast<int>($1.value));); }
    ;

ptrDataTypeId
    : TOKEN_U64
    | TOKEN_U32
    ;

ptrDataType
    : ptrDataTypeId { PTX_GRAMMAR_ACTION(state.DataType(static_cast<int>($1.value));); }
    ;

subByteTypeId
    : TOKEN_U2
    | TOKEN_U4
    | TOKEN_S2
    | TOKEN_S4
    ;

subByteType
    : subByteTypeId { PTX_GRAMMAR_ACTION(state.DataType(static_cast<int>($1.value));); }
    ;

covertType0Id
    : TOKEN_U16
    | TOKEN_S16
    ;

covertType0
    : covertType0Id { PTX_GRAMMAR_ACTION(state.DataType(static_cast<int>($1.value));); }
    ;

covertType1Id
    : TOKEN_U2
    | TOKEN_U4
    | TOKEN_S2
    | TOKEN_S4
    | TOKEN_U8
    | TOKEN_S8
    ;

covertType1
    : covertType1Id { PTX_GRAMMAR_ACTION(state.DataType(static_cast<int>($1.value));); }
    ;

SBitTypeId
    : TOKEN_B1
    ;

SBitType
    : SBitTypeId { PTX_GRAMMAR_ACTION(state.DataType(static_cast<int>($1.value));); }
    ;

vectorTokenId
    : TOKEN_V2
    | TOKEN_V4
    ;

vectorType
    : vectorTokenId { PTX_GRAMMAR_ACTION(state.VectorType(static_cast<int>($1.value));); }
    ;

registerId
    : identifier { PTX_GRAMMAR_ACTION(state.RegisterDefine(std::string($1.text), @1, 0);); }
    | identifier '<' TOKEN_DECIMAL_CONSTANT '>' { PTX_GRAMMAR_ACTION(state.RegisterDefine(std::string($1.text), @1, state.IntConstant($3, @3));); }
    ;

registerIdList
    : registerId
    | registerIdList ',' registerId { PTX_GRAMMAR_ACTION(state.RegisterSeperator(@2);); }
    ;

registerPrefix
    : dataType
    | vectorType dataType
    ;

registerDef
    : TOKEN_REG registerPrefix registerIdList ';'
    ;

alignment
    : TOKEN_ALIGN TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Alignment(state.IntConstant($2, @2));); }
    ;

addrVarPrefix
    : dataType
    | dataType vectorType
    | vectorType dataType
    | dataType alignment
    | alignment dataType
    | alignment dataType vectorType
    | alignment vectorType dataType
    | dataType alignment vectorType
    | dataType vectorType alignment
    | vectorType dataType alignment
    | vectorType alignment dataType
    ;

arrayDimSet
    : '[' ']' { PTX_GRAMMAR_ACTION(state.ArrayDimensionSet();); }
    | '[' TOKEN_DECIMAL_CONSTANT ']' { PTX_GRAMMAR_ACTION(state.ArrayDimensionSet(state.IntConstant($2, @2), @2, false);); }
    | arrayDimSet '[' TOKEN_DECIMAL_CONSTANT ']' { PTX_GRAMMAR_ACTION(state.ArrayDimensionSet(state.IntConstant($3, @3), @3, true);); }
    ;

arrayDims
    : %empty { PTX_GRAMMAR_ACTION(state.NoArrayDimensions();); }
    | arrayDimSet { PTX_GRAMMAR_ACTION(state.ArrayDimensions();); }
    ;

LinkDirective
    : %empty { PTX_GRAMMAR_ACTION(state.Attribute(false, false, false, false);); }
    | TOKEN_COMMON { PTX_GRAMMAR_ACTION(state.Attribute(false, false, false, true);); }
    | TOKEN_WEAK { PTX_GRAMMAR_ACTION(state.Attribute(false, false, true, false);); }
    | TOKEN_EXTERN { PTX_GRAMMAR_ACTION(state.Attribute(false, true, false, false);); }
    | TOKEN_VISIBLE { PTX_GRAMMAR_ACTION(state.Attribute(true, false, false, false);); }
    ;

globalSharedDef
    : LinkDirective TOKEN_SHARED addrVarPrefix identifier arrayDims ';' { PTX_GRAMMAR_ACTION(state.LocationAddress(static_cast<int>($2.value)); state.InitializableDefine(std::string($4.text), @4, @6);); }
    ;

globalLocalDef
    : LinkDirective TOKEN_LOCAL addrVarPrefix identifier arrayDims ';' { PTX_GRAMMAR_ACTION(state.LocationAddress(static_cast<int>($2.value)); state.InitializableDefine(std::string($4.text), @4, @6);); }
    ;

samplerDef
    : LinkDirective TOKEN_GLOBAL TOKEN_SAMPLERREF identifier ';' { PTX_GRAMMAR_ACTION(state.SamplerDefine(static_cast<int>($2.value), std::string($4.text), @1);); }
    ;

surfaceDef
    : LinkDirective TOKEN_GLOBAL TOKEN_SURFREF identifier ';' { PTX_GRAMMAR_ACTION(state.SurfaceDefine(static_cast<int>($2.value), std::string($4.text), @1);); }
    ;

textureDef
    : LinkDirective TOKEN_GLOBAL TOKEN_TEXREF identifier ';' { PTX_GRAMMAR_ACTION(state.TextureDefine(static_cast<int>($2.value), std::string($4.text), @1);); }
    ;

assignment
    : '=' { PTX_GRAMMAR_ACTION(state.Assignment();); }
    ;

initSpaceId
    : TOKEN_CONST
    | TOKEN_GLOBAL
    ;

uninitSpaceId
    : TOKEN_LOCAL
    | TOKEN_SHARED
    | TOKEN_PARAM
    ;

initSpace
    : LinkDirective initSpaceId { PTX_GRAMMAR_ACTION(state.LocationAddress(static_cast<int>($2.value));); }
    ;

uninitSpace
    : LinkDirective uninitSpaceId { PTX_GRAMMAR_ACTION(state.LocationAddress(static_cast<int>($2.value));); }
    ;

initializer
    : %empty
    | assignment decimalInitializer
    | assignment floatInitializer
    | assignment singleInitializer
    ;

initDef
    : initSpace addrVarPrefix identifier arrayDims initializer ';' { PTX_GRAMMAR_ACTION(state.InitializableDefine(std::string($3.text), @3, @5); state.StatementEnd(@3);); }
    ;

unintiDefId
    : identifier arrayDims { PTX_GRAMMAR_ACTION(state.UninitializableDefine(std::string($1.text), @1);); }
    ;

unintiDefIds
    : unintiDefId
    | unintiDefIds ',' unintiDefId
    ;

uninitDef
    : uninitSpace addrVarPrefix unintiDefIds ';' { PTX_GRAMMAR_ACTION(state.StatementEnd(@3);); }
    ;

decimalSingle
    : TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.DecimalListSingle($1.value);); }
    | identifier { PTX_GRAMMAR_ACTION(state.DecimalListSingle(0); state.SymbolListSingle(std::string($1.text), false);); }
    | TOKEN_GENERIC '(' identifier ')' { PTX_GRAMMAR_ACTION(state.DecimalListSingle(0); state.SymbolListSingle(std::string($3.text), true);); }
    ;

decimalSingleList
    : decimalSingle
    | decimalSingleList ',' decimalSingle
    ;

decimalList
    : '{' decimalSingleList '}' { PTX_GRAMMAR_ACTION(state.InitializeDataList(@1, false);); }
    | '{' decimalFullList '}' { PTX_GRAMMAR_ACTION(state.InitializeDimList(@1);); }
    ;

decimalFullList
    : decimalList
    | decimalFullList ',' decimalList
    ;

decimalInitializer
    : decimalSingle
    | decimalFullList
    ;

floatSingle
    : TOKEN_DOUBLE_CONSTANT { PTX_GRAMMAR_ACTION(state.FloatList($1.double_float);); }
    ;

floatSingleList
    : floatSingle
    | floatSingleList ',' floatSingle
    ;

floatList
    : '{' floatSingleList '}' { PTX_GRAMMAR_ACTION(state.InitializeDataList(@1, false);); }
    | '{' floatFullList '}' { PTX_GRAMMAR_ACTION(state.InitializeDimList(@1);); }
    ;

floatFullList
    : floatList
    | floatFullList ',' floatList
    ;

floatInitializer
    : floatSingle
    | floatFullList
    ;

singleSingle
    : TOKEN_SINGLE_CONSTANT { PTX_GRAMMAR_ACTION(state.SingleList($1.single_float);); }
    ;

singleSingleList
    : singleSingle
    | singleSingleList ',' singleSingle
    ;

singleList
    : '{' singleSingleList '}' { PTX_GRAMMAR_ACTION(state.InitializeDataList(@1, false);); }
    | '{' singleFullList '}' { PTX_GRAMMAR_ACTION(state.InitializeDimList(@1);); }
    ;

singleFullList
    : singleList
    | singleFullList ',' singleList
    ;

singleInitializer
    : singleSingle
    | singleFullList
    ;

paramSpace
    : TOKEN_PARAM { PTX_GRAMMAR_ACTION(state.LocationAddress(static_cast<int>($1.value));); }
    | TOKEN_REG { PTX_GRAMMAR_ACTION(state.LocationAddress(static_cast<int>($1.value));); }
    ;

paramPtrSpace
    : TOKEN_GLOBAL
    | TOKEN_CONST
    | TOKEN_LOCAL
    | TOKEN_SHARED
    ;

paramAttribute
    : TOKEN_PTR { PTX_GRAMMAR_ACTION(state.ParameterAttribute(-1);); }
    | TOKEN_PTR paramPtrSpace { PTX_GRAMMAR_ACTION(state.ParameterAttribute(static_cast<int>($2.value));); }
    ;

paramAddrVarPrefix
    : addrVarPrefix
    | dataType paramAttribute
    | dataType paramAttribute alignment
    ;

paramDecl
    : paramSpace paramAddrVarPrefix identifier arrayDims { PTX_GRAMMAR_ACTION(state.Attribute(false, false, false, false); state.ParameterDeclaration(std::string($3.text), @1);); }
    ;

paramListBody
    : %empty
    | paramDecl
    | paramListBody ',' paramDecl
    ;

paramListBegin
    : '(' { PTX_GRAMMAR_ACTION(state.ParameterListBegin(@1);); }
    ;

paramListEnd
    : ')' { PTX_GRAMMAR_ACTION(state.ParameterListEnd(@1);); }
    ;

returnParamListBegin
    : '(' { PTX_GRAMMAR_ACTION(state.ReturnParameterListBegin(@1);); }
    ;

returnParamListEnd
    : ')' { PTX_GRAMMAR_ACTION(state.ReturnParameterListEnd(@1);); }
    ;

paramList
    : paramListBegin paramListBody paramListEnd
    ;

optParamList
    : %empty
    | paramList
    ;

returnParamList
    : returnParamListBegin paramListBody returnParamListEnd
    ;

optReturnParamList
    : %empty
    | returnParamList
    ;

openBrace
    : '{' { PTX_GRAMMAR_ACTION(state.OpenBrace(@1);); }
    ;

closeBrace
    : '}' { PTX_GRAMMAR_ACTION(state.CloseBrace(@1);); }
    ;

funcBegin
    : TOKEN_FUNCTION { PTX_GRAMMAR_ACTION(state.FunctionBegin(@1);); }
    ;

funcName
    : identifier { PTX_GRAMMAR_ACTION(state.FunctionName(std::string($1.text), @1);); }
    ;

optSemicolon
    : %empty
    | ';'
    ;

functionDecl
    : LinkDirective funcBegin optReturnParamList funcName optParamList optSemicolon { PTX_GRAMMAR_ACTION(state.FunctionDeclaration(@4, false);); }
    ;

functionDefDecl
    : LinkDirective funcBegin optReturnParamList funcName optParamList { PTX_GRAMMAR_ACTION(state.FunctionDeclaration(@4, true);); }
    ;

functionDef
    : functionDefDecl openBrace entryStatements closeBrace
    ;

entryName
    : LinkDirective TOKEN_ENTRY identifier { PTX_GRAMMAR_ACTION(state.Entry(std::string($3.text), @1);); }
    ;

entryDefDecl
    : entryName optParamList perfDirectives { PTX_GRAMMAR_ACTION(state.EntryDeclaration(@1, true);); }
    ;

entryDef
    : entryDefDecl openBrace entryStatements closeBrace
    | entryDefDecl openBrace closeBrace
    | entryName optParamList perfDirectives ';' { PTX_GRAMMAR_ACTION(state.EntryDeclaration(@1, false);); }
    ;

maxnreg
    : TOKEN_MAXNREG TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Maxnreg(state.IntConstant($2, @2));); }
    ;

maxntid
    : TOKEN_MAXNTID TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Maxntid(@1, state.IntConstant($2, @2), 1, 1);); }
    | TOKEN_MAXNTID TOKEN_DECIMAL_CONSTANT ',' TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Maxntid(@1, state.IntConstant($2, @2), state.IntConstant($4, @4), 1);); }
    | TOKEN_MAXNTID TOKEN_DECIMAL_CONSTANT ',' TOKEN_DECIMAL_CONSTANT ',' TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Maxntid(@1, state.IntConstant($2, @2), state.IntConstant($4, @4), state.IntConstant($6, @6));); }
    ;

minnctapersm
    : TOKEN_MINNCTAPERSM TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Minnctapersm(state.IntConstant($2, @2));); }
    ;

maxnctapersm
    : TOKEN_MAXNCTAPERSM TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Maxnctapersm(state.IntConstant($2, @2));); }
    ;

performanceDirective
    : maxnreg
    | maxntid
    | maxnctapersm
    | minnctapersm
    ;

perfDirectiveList
    : performanceDirective
    | perfDirectiveList performanceDirective
    ;

perfDirectives
    : %empty
    | perfDirectiveList
    ;

entryStatements
    : completeEntryStmt
    | entryStatements completeEntryStmt
    ;

completeEntryStmt
    : initDef
    | uninitDef
    | entryStatement { PTX_GRAMMAR_ACTION(state.StatementEnd(@1);); }
    | guard instruction { PTX_GRAMMAR_ACTION(state.EntryStatement(@2); state.Instruction();); }
    | openBrace entryStatements closeBrace
    ;

entryStatement
    : registerDef
    | location
    | label
    | pragma
    | callprototype
    | calltargets
    | branchtargets
    ;

guard
    : TOKEN_PREDICATE_IDENTIFIER { PTX_GRAMMAR_ACTION(state.Guard(std::string($1.text), @1, false);); }
    | TOKEN_INV_PREDICATE_IDENTIFIER { PTX_GRAMMAR_ACTION(state.Guard(std::string($1.text), @1, true);); }
    | %empty { PTX_GRAMMAR_ACTION(state.Guard();); }
    ;

location
    : TOKEN_LOC TOKEN_DECIMAL_CONSTANT TOKEN_DECIMAL_CONSTANT TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.Location(state.IntConstant($2, @2), state.IntConstant($3, @3), state.IntConstant($4, @4));); }
    ;

label
    : TOKEN_LABEL { PTX_GRAMMAR_ACTION(state.Label(std::string($1.text));); }
    ;

pragma
    : TOKEN_PRAGMA TOKEN_STRING { PTX_GRAMMAR_ACTION(state.Pragma(std::string($2.text));); }
    | TOKEN_PRAGMA TOKEN_STRING ';' { PTX_GRAMMAR_ACTION(state.Pragma(std::string($2.text));); }
    ;

callprototype
    : TOKEN_LABEL TOKEN_CALL_PROTOTYPE returnTypeList identifier paramTypeList optNoreturn ';' { PTX_GRAMMAR_ACTION(state.CallPrototype(std::string($1.text), std::string($4.text), @1, static_cast<int>($6.value));); }
    ;

returnType
    : paramSpace dataTypeId optIdentifier { PTX_GRAMMAR_ACTION(state.ReturnType(static_cast<int>($2.value));); }
    ;

returnTypeListBody
    : returnType
    | returnTypeListBody ',' returnType
    ;

returnTypeList
    : '(' returnTypeListBody ')'
    | '(' ')'
    | %empty
    ;

optAlignment
    : %empty
    | alignment
    ;

paramType
    : paramSpace optAlignment dataTypeId optIdentifier arrayDims { PTX_GRAMMAR_ACTION(state.ParameterType(static_cast<int>($3.value));); }
    ;

paramTypeListBody
    : paramType
    | paramTypeListBody ',' paramType
    ;

paramTypeList
    : '(' paramTypeListBody ')'
    | '(' ')'
    | %empty
    ;

optNoreturn
    : TOKEN_NORETURN
    | %empty { $$.value = 0; $$.text = ""; }
    ;

calltargets
    : TOKEN_LABEL TOKEN_CALL_TARGETS identifierList ';' { PTX_GRAMMAR_ACTION(state.CallTargets(std::string($1.text), @1);); }
    ;

branchtargets
    : TOKEN_LABEL TOKEN_BRANCH_TARGETS identifierList ';' { PTX_GRAMMAR_ACTION(state.BranchTargets(std::string($1.text), @1);); }
    ;

constOperand
    : TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.ConstantOperand($1.value);); }
    | TOKEN_UNSIGNED_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.ConstantOperand($1.uvalue);); }
    | TOKEN_DOUBLE_CONSTANT { PTX_GRAMMAR_ACTION(state.ConstantOperand($1.double_float);); }
    | TOKEN_SINGLE_CONSTANT { PTX_GRAMMAR_ACTION(state.ConstantOperand($1.single_float);); }
    ;

vectorIndex
    : TOKEN_X
    | TOKEN_Y
    | TOKEN_Z
    | TOKEN_W
    ;

optVectorIndex
    : %empty
    | vectorIndex { PTX_GRAMMAR_ACTION(state.VectorIndex(static_cast<int>($1.value));); }
    ;

selIndexId
    : TOKEN_B0
    | TOKEN_B1
    | TOKEN_B2
    | TOKEN_B3
    | TOKEN_H0
    | TOKEN_H1
    ;

selIndex
    : selIndexId { PTX_GRAMMAR_ACTION(state.SelIndex(static_cast<int>($1.value));); }
    ;

nonLabelOperand
    : '!' identifier { PTX_GRAMMAR_ACTION(state.NonLabelOperand($2.text, @1, true);); }
    | identifier optVectorIndex { PTX_GRAMMAR_ACTION(state.NonLabelOperand($1.text, @1, false);); }
    | identifier selIndex { PTX_GRAMMAR_ACTION(state.NonLabelOperand($1.text, @1, false);); }
    ;

operand
    : constOperand
    | nonLabelOperand
    ;

optOperand
    : %empty { PTX_GRAMMAR_ACTION(state.EmptyOperand(0);); }
    | ',' operand
    ;

operand_2
    : operand ',' operand
    ;

operand_3
    : operand ',' operand ',' operand
    ;

operand_4
    : operand ',' operand ',' operand ',' operand
    ;

operand_5
    : operand ',' operand ',' operand ',' operand ',' operand
    ;

labelOperand
    : identifier { PTX_GRAMMAR_ACTION(state.LabelOperand(std::string($1.text));); }
    ;

branchOperand
    : labelOperand
    ;

addressableOperand
    : identifier { PTX_GRAMMAR_ACTION(state.AddressableOperand(std::string($1.text), 0, @1, false);); }
    ;

offsetAddressableOperand
    : identifier '+' TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.AddressableOperand(std::string($1.text), $3.value, @1, false);); }
    | identifier '-' TOKEN_DECIMAL_CONSTANT { PTX_GRAMMAR_ACTION(state.AddressableOperand(std::string($1.text), $3.value, @1, true);); }
    ;

memOperand
    : constOperand
    | addressableOperand
    | offsetAddressableOperand
    ;

callOperand
    : operand
    ;

optPredOperand
    : operand
    | operand '|' operand { PTX_GRAMMAR_ACTION(state.SetDestinationPred();); }
    ;

VecConstOperand
    : '{' TOKEN_DECIMAL_CONSTANT ',' identifier '}' { PTX_GRAMMAR_ACTION(state.VectorOperand($2.value, std::string($4.text), @1);); }
    ;

vecOperand
    : '{' identifierList '}' { PTX_GRAMMAR_ACTION(state.VectorOperand(@1);); }
    ;

scalarVecOperand
    : operand
    | vecOperand
    ;

optPredVecOperand
    : vecOperand
    | vecOperand '|' operand { PTX_GRAMMAR_ACTION(state.SetDestinationPred();); }
    ;

cvtaOperand
    : operand
    | offsetAddressableOperand
    ;

returnOperand
    : callOperand { PTX_GRAMMAR_ACTION(state.ReturnOperand();); }
    ;

returnOperandList
    : returnOperand
    | returnOperandList ',' returnOperand
    ;

optReturnOperandList
    : %empty
    | '(' returnOperandList ')' ','
    ;

movIndexOperand
    : identifier '[' TOKEN_DECIMAL_CONSTANT ']' { PTX_GRAMMAR_ACTION(state.IndexedOperand(std::string($1.text), @1, $3.value);); }
    ;

movSourceOperand
    : scalarVecOperand
    | VecConstOperand
    | offsetAddressableOperand
    | movIndexOperand
    ;

callArgList
    : callOperand
    | callArgList ',' callOperand
    ;

optPrototypeName
    : %empty
    | ',' '(' ')'
    | ',' '(' callArgList ')'
    | ',' identifier { PTX_GRAMMAR_ACTION(state.CallPrototypeName(std::string($2.text));); }
    | ',' '(' ')' ',' identifier { PTX_GRAMMAR_ACTION(state.CallPrototypeName(std::string($5.text));); }
    | ',' '(' callArgList ')' ',' identifier { PTX_GRAMMAR_ACTION(state.CallPrototypeName(std::string($6.text));); }
    ;

branchtlist
    : identifier { PTX_GRAMMAR_ACTION(state.BranchTlist(std::string($1.text), @1);); }
    ;

operandSequence
    : %empty
    | operand
    | operandSequence ',' operand
    ;

mmaOperands
    : vecOperand ',' vecOperand ',' vecOperand ',' vecOperand
    ;

texAddrOperand
    : operand ',' scalarVecOperand { PTX_GRAMMAR_ACTION(state.EmptyOperand(1);); }
    | operand ',' operand ',' scalarVecOperand
    ;

optTexEFOperand
    : %empty
    | ',' vecOperand
    | ',' operand { PTX_GRAMMAR_ACTION(state.EmptyOperand(1);); }
    | ',' vecOperand ',' operand
    ;

instruction
    : absNeg
    | addSubInstrs
    | addCSubCInstrs
    | approxInstrs
    | atom
    | basicInstrs
    | bar
    | barrier
    | barWarp
    | bfe
    | bfi
    | bfind
    | brev
    | branch
    | brkpt
    | clz
    | cvt
    | cvta
    | div
    | exit
    | fence
    | fma
    | isspacep
    | ld
    | ldmatrix
    | ldu
    | mad
    | mad24
    | madc
    | maxMinInstr
    | membar
    | mma
    | mov
    | mul24
    | mul
    | nanosleep
    | notInstr
    | popc
    | prefetch
    | prefetchu
    | prmt
    | red
    | rcpSqrtInstr
    | ret
    | sad
    | selp
    | set
    | setp
    | shfl
    | slct
    | st
    | suld
    | suq
    | sured
    | sust
    | testp
    | tex
    | tld4
    | trap
    | txq
    | vote
    | wmmaLoad
    | wmmaStore
    | wmmaMmaF16
    | wmmaMma
    | fns
    | dp2a
    | dp4a
    | shf
    | activemask
    | cp
    | vshr
    | redux
    | match
    | lop3
    | mbarrier
    | brx
    ;

addrSpaceId
    : TOKEN_CONST
    | TOKEN_GLOBAL
    | TOKEN_LOCAL
    | TOKEN_PARAM
    | TOKEN_SHARED
    ;

addressSpace
    : addrSpaceId { PTX_GRAMMAR_ACTION(state.AddressSpace(static_cast<int>($1.value), @1);); }
    ;

intRoundingId
    : TOKEN_RNI
    | TOKEN_RMI
    | TOKEN_RPI
    | TOKEN_RZI
    ;

intRounding
    : intRoundingId { PTX_GRAMMAR_ACTION(state.RoundModifier(static_cast<int>($1.value), @1);); }
    ;

floatRoundingId
    : TOKEN_RN
    | TOKEN_RM
    | TOKEN_RP
    | TOKEN_RZ
    | TOKEN_RNA
    ;

floatRounding
    : floatRoundingId { PTX_GRAMMAR_ACTION(state.RoundModifier(static_cast<int>($1.value), @1);); }
    ;

atomicOperateId
    : TOKEN_AND
    | TOKEN_OR
    | TOKEN_XOR
    | TOKEN_CAS
    | TOKEN_EXCH
    | TOKEN_ADD
    | TOKEN_INC
    | TOKEN_DEC
    | TOKEN_MIN
    | TOKEN_MAX
    ;

atomicOperate
    : atomicOperateId { PTX_GRAMMAR_ACTION(state.Atomic(static_cast<int>($1.value), @1);); }
    ;

scopeModifierId
    : TOKEN_CTA
    | TOKEN_GPU
    | TOKEN_SYS
    ;

scopeModifier
    : scopeModifierId { PTX_GRAMMAR_ACTION(state.Scope(static_cast<int>($1.value), @1);); }
    ;

semQualifierId
    : TOKEN_RELAXED
    | TOKEN_ACQUIRE
    | TOKEN_RELEASE
    | TOKEN_ACQ_REL
    ;

semQualifier
    : semQualifierId { PTX_GRAMMAR_ACTION(state.SemQualifier(static_cast<int>($1.value), @1);); }
    ;

barrierOperateId
    : TOKEN_ARRIVE
    | TOKEN_RED
    | TOKEN_SYNC
    ;

barrierOperate
    : barrierOperateId { PTX_GRAMMAR_ACTION(state.BarrierOperation(static_cast<int>($1.value), @1);); }
    ;

reduceOperateId
    : TOKEN_AND
    | TOKEN_XOR
    | TOKEN_OR
    | TOKEN_ADD
    | TOKEN_INC
    | TOKEN_DEC
    | TOKEN_MIN
    | TOKEN_MAX
    | TOKEN_POPC
    ;

reduceOperate
    : reduceOperateId { PTX_GRAMMAR_ACTION(state.Reduction(static_cast<int>($1.value), @1);); }
    ;

fenceSemId
    : TOKEN_SC
    | TOKEN_ACQ_REL
    ;

fenceSem
    : fenceSemId { PTX_GRAMMAR_ACTION(state.SemQualifier(static_cast<int>($1.value), @1);); }
    ;

mbarrierOperateId
    : TOKEN_INIT
    | TOKEN_INVAL
    | TOKEN_ARRIVE
    | TOKEN_TEST_WAIT
    | TOKEN_ARRIVE_DROP
    | TOKEN_PENDING_COUNT
    ;

mbarrierOperator
    : mbarrierOperateId { PTX_GRAMMAR_ACTION(state.MbarrierOperation(static_cast<int>($1.value), @1);); }
    ;

membarSpaceId
    : TOKEN_GL
    | TOKEN_CTA
    | TOKEN_SYS
    ;

membarSpace
    : membarSpaceId { PTX_GRAMMAR_ACTION(state.Level(static_cast<int>($1.value));); }
    ;

mmaLayoutId
    : TOKEN_ROW
    | TOKEN_COL
    ;

mmaLayout
    : mmaLayoutId { PTX_GRAMMAR_ACTION(state.MmaLayout(static_cast<int>($1.value), @1);); }
    ;

wmmaLayout
    : mmaLayoutId { PTX_GRAMMAR_ACTION(state.WmmaLayout(static_cast<int>($1.value), @1);); }
    ;

mmaShapeId
    : TOKEN_M8N8K4
    | TOKEN_M8N8K16
    | TOKEN_M8N8K32
    | TOKEN_M8N8K128
    | TOKEN_M8N32K16
    | TOKEN_M16N8K4
    | TOKEN_M16N8K8
    | TOKEN_M16N8K16
    | TOKEN_M16N8K32
    | TOKEN_M16N8K64
    | TOKEN_M16N8K128
    | TOKEN_M16N8K256
    | TOKEN_M16N16K8
    | TOKEN_M16N16K16
    | TOKEN_M32N8K16
    ;

mmaShape
    : mmaShapeId { PTX_GRAMMAR_ACTION(state.MmaShape(static_cast<int>($1.value), @1);); }
    ;

comparisonId
    : TOKEN_EQ
    | TOKEN_NE
    | TOKEN_LT
    | TOKEN_LE
    | TOKEN_GT
    | TOKEN_GE
    | TOKEN_LS
    | TOKEN_HS
    | TOKEN_EQU
    | TOKEN_NEU
    | TOKEN_LTU
    | TOKEN_LEU
    | TOKEN_GTU
    | TOKEN_GEU
    | TOKEN_NUM
    | TOKEN_NAN
    | TOKEN_LO
    | TOKEN_HI
    ;

comparison
    : comparisonId { PTX_GRAMMAR_ACTION(state.Comparison(static_cast<int>($1.value), @1);); }
    ;

boolOperatorId
    : TOKEN_AND
    | TOKEN_OR
    | TOKEN_XOR
    ;

boolOperator
    : boolOperatorId { PTX_GRAMMAR_ACTION(state.Boolean(static_cast<int>($1.value), @1);); }
    ;

shflModifierId
    : TOKEN_UP
    | TOKEN_DOWN
    | TOKEN_BFLY
    | TOKEN_IDX
    ;

shflModifier
    : shflModifierId { PTX_GRAMMAR_ACTION(state.Shuffle(static_cast<int>($1.value));); }
    ;

geometryId
    : TOKEN_1D
    | TOKEN_2D
    | TOKEN_3D
    | TOKEN_A1D
    | TOKEN_A2D
    | TOKEN_CUBE
    | TOKEN_ACUBE
    | TOKEN_2DMS
    | TOKEN_A2DMS
    ;

geometry
    : geometryId { PTX_GRAMMAR_ACTION(state.Geometry(static_cast<int>($1.value), @1);); }
    ;

cacheOperationId
    : TOKEN_CA
    | TOKEN_CG
    | TOKEN_CS
    | TOKEN_CV
    | TOKEN_NC
    | TOKEN_LU
    | TOKEN_WB
    | TOKEN_WT
    ;

cacheOperation
    : cacheOperationId { PTX_GRAMMAR_ACTION(state.CacheOperation(static_cast<int>($1.value), @1);); }
    ;

clampOperationId
    : TOKEN_CLAMP
    | TOKEN_ZERO
    | TOKEN_TRAP
    ;

clampOperation
    : clampOperationId { PTX_GRAMMAR_ACTION(state.ClampOperation(static_cast<int>($1.value), @1);); }
    ;

formatModeId
    : TOKEN_B
    | TOKEN_P
    ;

formatMode
    : formatModeId { PTX_GRAMMAR_ACTION(state.FormatMode(static_cast<int>($1.value), @1);); }
    ;

surfaceQueryId
    : TOKEN_WIDTH
    | TOKEN_HEIGHT
    | TOKEN_DEPTH
    | TOKEN_CHANNEL_DATA_TYPE
    | TOKEN_CHANNEL_ORDER
    | TOKEN_NORMALIZED_COORDS
    | TOKEN_FILTER_MODE
    | TOKEN_ADDR_MODE_0
    | TOKEN_ADDR_MODE_1
    | TOKEN_ADDR_MODE_2
    ;

surfaceQuery
    : surfaceQueryId { PTX_GRAMMAR_ACTION(state.SurfaceQuery(static_cast<int>($1.value));); }
    ;

floatModeId
    : TOKEN_FINITE
    | TOKEN_INFINITE
    | TOKEN_NUMBER
    | TOKEN_NOT_A_NUMBER
    | TOKEN_NORMAL
    | TOKEN_SUBNORMAL
    ;

floatMode
    : floatModeId { PTX_GRAMMAR_ACTION(state.FloatMode(static_cast<int>($1.value));); }
    ;

colorComponentId
    : TOKEN_A
    | TOKEN_B
    | TOKEN_R
    | TOKEN_G
    ;

colorComponent
    : colorComponentId { PTX_GRAMMAR_ACTION(state.ColorComponent(static_cast<int>($1.value));); }
    ;

voteOperateId
    : TOKEN_ANY
    | TOKEN_ALL
    | TOKEN_UNI
    | TOKEN_BALLOT
    ;

voteOperate
    : voteOperateId { PTX_GRAMMAR_ACTION(state.Vote(static_cast<int>($1.value));); }
    ;

vshOp2Id
    : TOKEN_ADD
    | TOKEN_MIN
    | TOKEN_MAX
    ;

vshOp2
    : vshOp2Id { PTX_GRAMMAR_ACTION(state.VshOp2(static_cast<int>($1.value));); }
    ;

wmmaSbitOpId
    : TOKEN_XOR
    | TOKEN_AND
    ;

wmmaSbitOp
    : wmmaSbitOpId { PTX_GRAMMAR_ACTION(state.Boolean(static_cast<int>($1.value), @1);); }
    ;

permuteModeType
    : TOKEN_F4E
    | TOKEN_B4E
    | TOKEN_RC8
    | TOKEN_ECL
    | TOKEN_ECR
    | TOKEN_RC16
    ;

permuteMode
    : %empty { PTX_GRAMMAR_ACTION(state.DefaultPermute();); }
    | permuteModeType { PTX_GRAMMAR_ACTION(state.Permute(static_cast<int>($1.value));); }
    ;

cacheLevel
    : TOKEN_L1 { PTX_GRAMMAR_ACTION(state.CacheLevel(static_cast<int>($1.value), @1);); }
    | TOKEN_L2 { PTX_GRAMMAR_ACTION(state.CacheLevel(static_cast<int>($1.value), @1);); }
    ;

ldMatrixNum
    : TOKEN_X1
    | TOKEN_X2
    | TOKEN_X4
    ;

wmmaMatrixId
    : TOKEN_A { PTX_GRAMMAR_ACTION(state.WmmaMatrixId(static_cast<int>($1.value), @1);); }
    | TOKEN_B { PTX_GRAMMAR_ACTION(state.WmmaMatrixId(static_cast<int>($1.value), @1);); }
    | TOKEN_C { PTX_GRAMMAR_ACTION(state.WmmaMatrixId(static_cast<int>($1.value), @1);); }
    ;

instrVectorType
    : vectorTokenId { PTX_GRAMMAR_ACTION(state.InstrVectorType(static_cast<int>($1.value), @1);); }
    ;

cpModifierId
    : TOKEN_COMMIT_GROUP
    | TOKEN_WAIT_GROUP constOperand
    | TOKEN_WAIT_ALL
    ;

cpModifier1
    : cpModifierId { PTX_GRAMMAR_ACTION(state.CpAsyncModifier(static_cast<int>($1.value));); }
    ;

addModifier
    : carry
    | ftz
    | sat
    | floatRounding
    ;

addModifiers
    : %empty
    | addModifiers addModifier
    ;

approxModifier
    : approx
    | ftz
    | dataType { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($1.value));); }
    ;

approxModifiers
    : approxModifier
    | approxModifiers approxModifier
    ;

atomModifier
    : addressSpace
    | semQualifier
    | scopeModifier
    | atomicOperate
    | noftz
    ;

atomModifiers
    : %empty
    | atomModifiers atomModifier
    ;

cpModifier
    : async
    | cacheOperation
    | mbarrierOperator
    | mbarriercp
    | noinc
    | TOKEN_SHARED { PTX_GRAMMAR_ACTION(state.MultiAddressSpace(static_cast<int>($1.value), @1);); }
    | TOKEN_GLOBAL { PTX_GRAMMAR_ACTION(state.MultiAddressSpace(static_cast<int>($1.value), @1);); }
    ;

cpModifiers
    : cpModifier
    | cpModifiers cpModifier
    ;

cpModifiers1
    : async cpModifier1
    | cpModifier1 async
    ;

cvtModifier
    : intRounding
    | floatRounding
    | ftz
    | sat
    | relu
    ;

cvtModifiers
    : %empty
    | cvtModifiers cvtModifier
    ;

divModifier
    : approx
    | ftz
    | full
    | floatRounding
    ;

divModifiers
    : %empty
    | divModifiers divModifier
    ;

dp2aModifier
    : hi
    | lo
    ;

fenceModifier
    : fenceSem
    | scopeModifier
    ;

fenceModifiers
    : %empty
    | fenceModifiers fenceModifier
    ;

fmaModifier
    : ftz
    | sat
    | relu
    | floatRounding
    ;

fmaModifiers
    : %empty
    | fmaModifiers fmaModifier
    ;

memModifier
    : weak
    | volatile
    | semQualifier
    ;

ldModifier
    : memModifier
    | scopeModifier
    | addressSpace
    | cacheOperation
    | instrVectorType
    ;

ldModifiers
    : %empty
    | ldModifiers ldModifier
    ;

lduModifier
    : addressSpace
    | instrVectorType
    ;

lduModifiers
    : %empty
    | lduModifiers lduModifier
    ;

ldMatrixModifier
    : sync
    | aligned
    | m8n8
    | trans
    | ldMatrixNum { PTX_GRAMMAR_ACTION(state.LdMatrixNum(static_cast<int>($1.value), @1);); }
    | addressSpace
    ;

ldMatrixModifiers
    : ldMatrixModifier
    | ldMatrixModifiers ldMatrixModifier
    ;

madModifier
    : hi
    | lo
    | wide
    | sat
    | carry
    | ftz
    | floatRounding
    ;

madModifiers
    : %empty
    | madModifiers madModifier
    ;

mad24Modifier
    : hi
    | lo
    | sat
    ;

mad24Modifiers
    : mad24Modifier
    | mad24Modifiers mad24Modifier
    ;

madCModifier
    : hi
    | lo
    | carry
    ;

madCModifiers
    : madCModifier
    | madCModifiers madCModifier
    ;

maxMinModifier
    : ftz
    | uppernan
    | xorsign
    | absolute
    ;

maxMinModifiers
    : %empty
    | maxMinModifiers maxMinModifier
    ;

mbarrierModier
    : addressSpace
    | mbarrierOperator
    | nocomplete
    | parity
    ;

mbarrierModiers
    : mbarrierModier
    | mbarrierModiers mbarrierModier
    ;

mmaModifier
    : sync
    | aligned
    | satfinite
    | mmaShape
    | mmaLayout
    ;

mmaModifiers
    : mmaModifier
    | mmaModifiers mmaModifier
    ;

mulModifier
    : hi
    | lo
    | wide
    | sat
    | ftz
    | floatRounding
    ;

mulModifiers
    : %empty
    | mulModifiers mulModifier
    ;

mul24Modifier
    : hi
    | lo
    ;

prefetchModifier
    : addressSpace
    | cacheLevel
    ;

prefetchModifiers
    : prefetchModifier
    | prefetchModifiers prefetchModifier
    ;

rcpSqrtModifier
    : approx
    | ftz
    | floatRounding
    | dataType { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($1.value));); }
    ;

rcpSqrtModifiers
    : rcpSqrtModifier
    | rcpSqrtModifiers rcpSqrtModifier
    ;

reduxModifier
    : sync
    | reduceOperate
    ;

reduxModifiers
    : reduxModifier
    | reduxModifiers reduxModifier
    ;

setModifier
    : comparison
    | boolOperator
    | ftz
    ;

setModifiers
    : setModifier
    | setModifiers setModifier
    ;

shflsyncModifier
    : sync shflModifier
    | shflModifier sync
    ;

shfModifier
    : clamp
    | wrap
    | shf_L
    | shf_R
    ;

shfModifiers
    : %empty
    | shfModifiers shfModifier
    ;

surfModifier
    : formatMode
    | geometry
    | cacheOperation
    | instrVectorType
    | dataType { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($1.value));); }
    | clampOperation
    ;

surfModifiers
    : surfModifier
    | surfModifiers surfModifier
    ;

texModifier
    : geometry
    | instrVectorType
    ;

texModifiers
    : texModifier
    | texModifiers texModifier
    ;

voteModifier
    : voteOperate
    | sync
    ;

voteModifiers
    : voteModifier
    | voteModifiers voteModifier
    ;

vshModifier
    : vshOp2
    | clamp
    | wrap
    | sat
    ;

vshModifiers
    : vshModifier
    | vshModifiers vshModifier
    ;

wmmaLSModifier
    : sync
    | aligned
    | mmaShape
    | wmmaLayout
    | addressSpace
    ;

wmmaLSModifiers
    : wmmaLSModifier
    | wmmaLSModifiers wmmaLSModifier
    ;

wmmaModifier
    : sync
    | aligned
    | mmaShape
    | mmaLayout
    | wmmaSbitOp
    | popc_
    ;

wmmaModifiers
    : wmmaModifier
    | wmmaModifiers wmmaModifier
    ;

wmmaLastModifier
    : %empty
    | satfinite
    | floatRounding
    ;

wmmaType
    : dataType
    | subByteType
    | SBitType
    ;

optBarrierOperator
    : %empty
    | aligned
    | reduceOperate dataType
    | reduceOperate aligned dataType
    ;

absNegOpcode
    : OPCODE_ABS
    | OPCODE_NEG
    ;

addSubOpcode
    : OPCODE_ADD
    | OPCODE_SUB
    ;

addCSubCOpcode
    : OPCODE_ADDC
    | OPCODE_SUBC
    ;

approxOpcode
    : OPCODE_COS
    | OPCODE_EX2
    | OPCODE_LG2
    | OPCODE_RSQRT
    | OPCODE_SIN
    | OPCODE_TANH
    ;

basicOpcode
    : OPCODE_AND
    | OPCODE_OR
    | OPCODE_REM
    | OPCODE_SHL
    | OPCODE_SHR
    | OPCODE_XOR
    | OPCODE_COPYSIGN
    ;

maxMinOpcode
    : OPCODE_MAX
    | OPCODE_MIN
    ;

notOpcode
    : OPCODE_CNOT
    | OPCODE_NOT
    ;

rcpSqrtOpcode
    : OPCODE_RCP
    | OPCODE_SQRT
    ;

absNeg
    : absNegOpcode optFtz dataType operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

activemask
    : OPCODE_ACTIVEMASK dataType operand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

addSubInstrs
    : addSubOpcode addModifiers dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

addCSubCInstrs
    : addCSubCOpcode optCarry dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.CarryIn(); state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

approxInstrs
    : approxOpcode approxModifiers operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, @1);); }
    ;

atom
    : OPCODE_ATOM atomModifiers dataType operand ',' '[' memOperand ']' ',' operand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_ATOM atomModifiers dataType operand ',' '[' memOperand ']' ',' operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

basicInstrs
    : basicOpcode dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

bar
    : OPCODE_BAR barrierOperate optBarrierOperator operandSequence ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

barrier
    : OPCODE_BARRIER barrierOperate optBarrierOperator operandSequence ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

barWarp
    : OPCODE_BAR TOKEN_WARP TOKEN_SYNC operand ';' { PTX_GRAMMAR_ACTION(state.EmptyOperand(1); state.Instruction(std::string("bar.warp.sync"));); }
    ;

bfe
    : OPCODE_BFE dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

bfi
    : OPCODE_BFI dataType operand_5 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

bfind
    : OPCODE_BFIND optShiftAmount dataType operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

brev
    : OPCODE_BREV dataType operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

branch
    : call
    | OPCODE_BRA optUni branchOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

call
    : OPCODE_CALL optUni optReturnOperandList identifier optPrototypeName ';' { PTX_GRAMMAR_ACTION(state.Call(std::string($4.text), @1);); }
    ;

brx
    : OPCODE_BRX idx optUni operand ',' branchtlist ';' { PTX_GRAMMAR_ACTION(state.EmptyOperand(1); state.Instruction($1.text);); }
    ;

brkpt
    : OPCODE_BRKPT ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

cp
    : OPCODE_CP cpModifiers '[' memOperand ']' ',' '[' memOperand ']' ',' constOperand optOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    | OPCODE_CP cpModifiers dataType '[' memOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_CP cpModifiers1 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

clz
    : OPCODE_CLZ dataType operand ',' operand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

cvt
    : OPCODE_CVT cvtModifiers dataType dataType operand ',' operand optOperand ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_CVT pack sat covertType0 dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($4.value)); state.InstructionType(static_cast<int>($5.value)); state.Instruction($1.text, static_cast<int>($4.value));); }
    | OPCODE_CVT pack sat covertType1 dataType dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($4.value)); state.InstructionType(static_cast<int>($5.value)); state.InstructionType(static_cast<int>($6.value)); state.Instruction($1.text, static_cast<int>($4.value));); }
    ;

cvta
    : OPCODE_CVTA optTo addressSpace ptrDataType operand ',' cvtaOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($4.value));); }
    ;

div
    : OPCODE_DIV divModifiers dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

dp2a
    : OPCODE_DP2A dp2aModifier dataType dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

dp4a
    : OPCODE_DP4A dataType dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($2.value)); state.InstructionType(static_cast<int>($3.value)); state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

exit
    : OPCODE_EXIT ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

fence
    : OPCODE_FENCE fenceModifiers ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

fma
    : OPCODE_FMA fmaModifiers dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

fns
    : OPCODE_FNS dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

isspacep
    : OPCODE_ISSPACEP addressSpace operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, TOKEN_U32);); }
    ;

ld
    : OPCODE_LD ldModifiers dataType scalarVecOperand ',' '[' memOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

ldu
    : OPCODE_LDU lduModifiers dataType scalarVecOperand ',' '[' memOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

ldmatrix
    : OPCODE_LDMATRIX ldMatrixModifiers dataType vecOperand ',' '[' memOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

lop3
    : OPCODE_LOP3 dataType operand_5 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

mad
    : OPCODE_MAD madModifiers dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

mad24
    : OPCODE_MAD24 mad24Modifiers dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

madc
    : OPCODE_MADC madCModifiers dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.CarryIn(); state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

match
    : OPCODE_MATCH voteModifiers dataType optPredOperand ',' operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

maxMinInstr
    : maxMinOpcode maxMinModifiers dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

mbarrier
    : OPCODE_MBARRIER mbarrierModiers dataType '[' memOperand ']' optOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_MBARRIER mbarrierModiers dataType operand ',' '[' memOperand ']' optOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_MBARRIER mbarrierModiers dataType operand ',' operand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

membar
    : OPCODE_MEMBAR membarSpace ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

mma
    : OPCODE_MMA mmaModifiers dataType dataType dataType dataType mmaOperands ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.InstructionType(static_cast<int>($5.value)); state.InstructionType(static_cast<int>($6.value)); state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

mov
    : OPCODE_MOV dataType scalarVecOperand ',' movSourceOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

mul24
    : OPCODE_MUL24 mul24Modifier dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

mul
    : OPCODE_MUL mulModifiers dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

nanosleep
    : OPCODE_NANOSLEEP dataType operand ';' { PTX_GRAMMAR_ACTION(state.EmptyOperand(1); state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

notInstr
    : notOpcode dataType operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

popc
    : OPCODE_POPC dataType operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

prefetch
    : OPCODE_PREFETCH prefetchModifiers '[' memOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

prefetchu
    : OPCODE_PREFETCHU cacheLevel '[' memOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

prmt
    : OPCODE_PRMT dataType permuteMode operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

rcpSqrtInstr
    : rcpSqrtOpcode rcpSqrtModifiers operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, @1);); }
    ;

red
    : OPCODE_RED atomModifiers dataType '[' memOperand ']' ',' operand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

redux
    : OPCODE_REDUX reduxModifiers dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

ret
    : OPCODE_RET optUni ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    | OPCODE_RET optUni operand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

sad
    : OPCODE_SAD dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

selp
    : OPCODE_SELP dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value)); state.OperandCIsAPredicate();); }
    ;

set
    : OPCODE_SET setModifiers dataType dataType operand_3 ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_SET setModifiers dataType dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

setp
    : OPCODE_SETP setModifiers dataType optPredOperand ',' operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_SETP dataType setModifiers optPredOperand ',' operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($2.value));); }
    | OPCODE_SETP setModifiers dataType optPredOperand ',' operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

shfl
    : OPCODE_SHFL shflModifier dataType optPredOperand ',' operand_3 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_SHFL shflsyncModifier dataType optPredOperand ',' operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

slct
    : OPCODE_SLCT optFtz dataType dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

shf
    : OPCODE_SHF shfModifiers dataType operand_4 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

st
    : OPCODE_ST ldModifiers dataType '[' memOperand ']' ',' scalarVecOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

suld
    : OPCODE_SULD surfModifiers scalarVecOperand ',' '[' operand ',' scalarVecOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, @1);); }
    ;

suq
    : OPCODE_SUQ surfaceQuery dataType operand ',' '[' operand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

sured
    : OPCODE_SURED formatMode reduceOperate geometry dataType clampOperation '[' operand ',' scalarVecOperand ']' ',' scalarVecOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($5.value));); }
    ;

sust
    : OPCODE_SUST surfModifiers '[' operand ',' scalarVecOperand ']' ',' scalarVecOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, @1);); }
    ;

testp
    : OPCODE_TESTP floatMode dataType operand_2 ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

tex
    : OPCODE_TEX texModifiers dataType dataType optPredVecOperand ',' '[' texAddrOperand ']' optTexEFOperand ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.Instruction($1.text, static_cast<int>($3.value));); }
    | OPCODE_TEX TOKEN_BASE texModifiers dataType dataType optPredVecOperand ',' '[' texAddrOperand ']' optTexEFOperand ';' { PTX_GRAMMAR_ACTION(state.Mipmaps(static_cast<int>($2.value), @2); state.InstructionType(static_cast<int>($4.value)); state.InstructionType(static_cast<int>($5.value)); state.Instruction($1.text, static_cast<int>($4.value));); }
    | OPCODE_TEX TOKEN_LEVEL texModifiers dataType dataType optPredVecOperand ',' '[' texAddrOperand ']' ',' operand optTexEFOperand ';' { PTX_GRAMMAR_ACTION(state.Mipmaps(static_cast<int>($2.value), @2); state.InstructionType(static_cast<int>($4.value)); state.InstructionType(static_cast<int>($5.value)); state.Instruction($1.text, static_cast<int>($4.value));); }
    | OPCODE_TEX TOKEN_GRAD texModifiers dataType dataType optPredVecOperand ',' '[' texAddrOperand ']' ',' vecOperand ',' vecOperand optTexEFOperand ';' { PTX_GRAMMAR_ACTION(state.Mipmaps(static_cast<int>($2.value), @2); state.InstructionType(static_cast<int>($4.value)); state.InstructionType(static_cast<int>($5.value)); state.Instruction($1.text, static_cast<int>($4.value));); }
    ;

tld4
    : OPCODE_TLD4 colorComponent TOKEN_2D TOKEN_V4 dataType dataType scalarVecOperand ',' '[' operand ',' scalarVecOperand ']' ';' { PTX_GRAMMAR_ACTION(state.Tld4(static_cast<int>($5.value));); }
    ;

trap
    : OPCODE_TRAP ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text);); }
    ;

txq
    : OPCODE_TXQ surfaceQuery dataType operand ',' '[' operand ']' ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

vote
    : OPCODE_VOTE voteModifiers dataType operand_2 optOperand ';' { PTX_GRAMMAR_ACTION(state.Instruction($1.text, static_cast<int>($3.value));); }
    ;

vshr
    : OPCODE_VSHR dataType dataType dataType vshModifiers operand_3 optOperand ';' { PTX_GRAMMAR_ACTION(state.InstructionType(static_cast<int>($2.value)); state.InstructionType(static_cast<int>($3.value)); state.InstructionType(static_cast<int>($4.value)); state.Instruction($1.text, static_cast<int>($2.value));); }
    ;

wmmaLoad
    : OPCODE_WMMA TOKEN_LOAD wmmaMatrixId wmmaLSModifiers wmmaType vecOperand ',' '[' memOperand ']' optOperand ';' { PTX_GRAMMAR_ACTION(state.WmmaActionType(static_cast<int>($2.value), @2); state.Instruction($1.text, static_cast<int>($5.value));); }
    ;

wmmaStore
    : OPCODE_WMMA TOKEN_STORE TOKEN_D wmmaLSModifiers dataType '[' memOperand ']' ',' vecOperand optOperand ';' { PTX_GRAMMAR_ACTION(state.WmmaActionType(static_cast<int>($2.value), @2); state.Instruction($1.text, static_cast<int>($5.value));); }
    ;

wmmaMmaF16
    : OPCODE_WMMA TOKEN_MMA wmmaModifiers dataType dataType mmaOperands ';' { PTX_GRAMMAR_ACTION(state.WmmaActionType(static_cast<int>($2.value), @2); state.InstructionType(static_cast<int>($4.value)); state.InstructionType(TOKEN_F16); state.InstructionType(TOKEN_F16); state.InstructionType(static_cast<int>($5.value)); state.Instruction($1.text, static_cast<int>($4.value));); }
    ;

wmmaMma
    : OPCODE_WMMA TOKEN_MMA wmmaModifiers dataType wmmaType wmmaType dataType wmmaLastModifier mmaOperands ';' { PTX_GRAMMAR_ACTION(state.WmmaActionType(static_cast<int>($2.value), @2); state.InstructionType(static_cast<int>($4.value)); state.InstructionType(static_cast<int>($5.value)); state.InstructionType(static_cast<int>($6.value)); state.InstructionType(static_cast<int>($7.value)); state.Instruction($1.text, static_cast<int>($4.value));); }
    ;

opcode
    : OPCODE_ABS
    | OPCODE_ACTIVEMASK
    | OPCODE_ADD
    | OPCODE_ADDC
    | OPCODE_ALLOCA
    | OPCODE_AND
    | OPCODE_ATOM
    | OPCODE_BAR
    | OPCODE_BARRIER
    | OPCODE_BFE
    | OPCODE_BFI
    | OPCODE_BFIND
    | OPCODE_BRA
    | OPCODE_BREV
    | OPCODE_BRKPT
    | OPCODE_BRX
    | OPCODE_CALL
    | OPCODE_CLZ
    | OPCODE_CNOT
    | OPCODE_COPYSIGN
    | OPCODE_COS
    | OPCODE_CP
    | OPCODE_CVT
    | OPCODE_CVTA
    | OPCODE_DIV
    | OPCODE_DP2A
    | OPCODE_DP4A
    | OPCODE_EX2
    | OPCODE_EXIT
    | OPCODE_FENCE
    | OPCODE_FMA
    | OPCODE_FNS
    | OPCODE_ISSPACEP
    | OPCODE_ISTYPEP
    | OPCODE_LD
    | OPCODE_LDMATRIX
    | OPCODE_LDU
    | OPCODE_LG2
    | OPCODE_LOP3
    | OPCODE_MAD
    | OPCODE_MADC
    | OPCODE_MAD24
    | OPCODE_MATCH
    | OPCODE_MAX
    | OPCODE_MBARRIER
    | OPCODE_MEMBAR
    | OPCODE_MIN
    | OPCODE_MMA
    | OPCODE_MOV
    | OPCODE_MUL
    | OPCODE_MUL24
    | OPCODE_NANOSLEEP
    | OPCODE_NEG
    | OPCODE_NOT
    | OPCODE_OR
    | OPCODE_POPC
    | OPCODE_PREFETCH
    | OPCODE_PREFETCHU
    | OPCODE_PRMT
    | OPCODE_RCP
    | OPCODE_RED
    | OPCODE_REDUX
    | OPCODE_REM
    | OPCODE_RET
    | OPCODE_RSQRT
    | OPCODE_SAD
    | OPCODE_SELP
    | OPCODE_SET
    | OPCODE_SETP
    | OPCODE_SHF
    | OPCODE_SHFL
    | OPCODE_SHL
    | OPCODE_SHR
    | OPCODE_SIN
    | OPCODE_SLCT
    | OPCODE_SQRT
    | OPCODE_ST
    | OPCODE_STACKSAVE
    | OPCODE_STACKRESTORE
    | OPCODE_SUB
    | OPCODE_SUBC
    | OPCODE_SULD
    | OPCODE_SUQ
    | OPCODE_SURED
    | OPCODE_SUST
    | OPCODE_TANH
    | OPCODE_TESTP
    | OPCODE_TEX
    | OPCODE_TLD4
    | OPCODE_TRAP
    | OPCODE_TXQ
    | OPCODE_VOTE
    | OPCODE_WMMA
    | OPCODE_XOR
    | OPCODE_VABSDIFF
    | OPCODE_VABSDIFF2
    | OPCODE_VABSDIFF4
    | OPCODE_VADD
    | OPCODE_VADD2
    | OPCODE_VADD4
    | OPCODE_VAVRG2
    | OPCODE_VAVRG4
    | OPCODE_VMAD
    | OPCODE_VMAX
    | OPCODE_VMAX2
    | OPCODE_VMAX4
    | OPCODE_VMIN
    | OPCODE_VMIN2
    | OPCODE_VMIN4
    | OPCODE_VSET
    | OPCODE_VSET2
    | OPCODE_VSET4
    | OPCODE_VSHL
    | OPCODE_VSHR
    | OPCODE_VSUB
    | OPCODE_VSUB2
    | OPCODE_VSUB4
    ;

hi
    : TOKEN_HI { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

lo
    : TOKEN_LO { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

wide
    : TOKEN_WIDE { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

approx
    : TOKEN_APPROX { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

relu
    : TOKEN_RELU { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

sync
    : TOKEN_SYNC { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

async
    : TOKEN_ASYNC { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

aligned
    : TOKEN_ALIGNED { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

popc_
    : TOKEN_POPC { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

full
    : TOKEN_FULL { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

weak
    : TOKEN_WEAK { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

volatile
    : TOKEN_VOLATILE { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

trans
    : TOKEN_TRANS { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

m8n8
    : TOKEN_M8N8 { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

satfinite
    : TOKEN_SATFINITE { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

sat
    : TOKEN_SAT { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

noftz
    : TOKEN_NOFTZ { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

uppernan
    : TOKEN_UPPER_NAN { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

xorsign
    : TOKEN_XORSIGN { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

absolute
    : TOKEN_ABS { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

clamp
    : TOKEN_CLAMP { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

wrap
    : TOKEN_WRAP { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

shf_L
    : TOKEN_L { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

shf_R
    : TOKEN_R { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

pack
    : TOKEN_PACK { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

to
    : TOKEN_TO { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

nocomplete
    : TOKEN_NOCOMPLETE { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

parity
    : TOKEN_PARITY { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

mbarriercp
    : TOKEN_MBARRIER { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

noinc
    : TOKEN_NOINC { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

idx
    : TOKEN_IDX { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

ftz
    : TOKEN_FTZ { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

carry
    : TOKEN_CARRY { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

uni
    : TOKEN_UNI { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

shiftAmount
    : TOKEN_SHIFT_AMOUNT { PTX_GRAMMAR_ACTION(state.BoolModifier(static_cast<int>($1.value), @1);); }
    ;

optTo
    : %empty
    | to
    ;

optFtz
    : %empty
    | ftz
    ;

optCarry
    : %empty
    | carry
    ;

optUni
    : %empty
    | uni
    ;

optShiftAmount
    : %empty
    | shiftAmount
    ;

%%

// The debug line of one token, out of the way of the scanner glue, which
// runs for every token.
[[gnu::noinline, gnu::cold]] static void LogToken(parser::PTXLexer& lexer, int token) {
  char position[64];
  std::snprintf(position, sizeof(position), " Lexer (%03d,%03d): %25s => \"", lexer.lineno(),
                lexer.column, parser::PTXLexer::ToString(token).c_str());
  std::string text = position;
  text += lexer.YYText();
  text += "\"\n\n";
  util::Logger::GetLogger().Write(util::kLogDebug, __LINE__, __FILE__, text);
}

int yylex(YYSTYPE* yylval, YYLTYPE* yylloc, parser::PTXLexer& lexer,
          parser::PTXParser::State& state) {
  int token = 0;
  try {
    lexer.yylval = yylval;
    token = lexer.yylexPosition();
  } catch (...) {
    state.RecordException(std::current_exception());
    return YYerror;
  }
  // Written whole, the token's end staying 1, 1: the parser copies the
  // location at once, and a copy that had to gather it from two recent
  // writes would wait for them.
  const int line = lexer.lineno();
  *yylloc = YYLTYPE{line, lexer.column, 1, 1};
  state.SetTokenLocation(line, lexer.column);
  if (util::Logger::GetLogger().GetLogLevel() > util::kLogInfo) LogToken(lexer, token);
  return token;
}

void yyerror(YYLTYPE* yylloc, parser::PTXLexer& lexer, parser::PTXParser::State& state,
             const char* message) {
  (void)lexer;
  state.RecordSyntaxError(*yylloc, message);
}
